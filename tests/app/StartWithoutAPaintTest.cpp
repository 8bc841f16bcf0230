// A start in which the main window is never painted (the preloaded library
// keeps every window of the program unmapped, so none is exposed) still
// opens the file named on the command line.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"

#include <string>

using namespace testsupport;

namespace {

constexpr int kFrames = 3;

class StartWithoutAPaint : public OneProgramSession {};

TEST_F(StartWithoutAPaint, OpensTheNamedFile) {
    const std::string vlm = root.file("named.vlm");
    ASSERT_TRUE(makeFullScreenFile(vlm, kFrames, [](int n, std::vector<uint8_t>& screen) {
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t(i * 7 + size_t(n) * 3);
    }));
    ProcessOptions o = options({vlm});
    o.env["LD_PRELOAD"] = NO_WINDOW_MAPPED_LIB;
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    const std::string main = mainWindow();
    ASSERT_FALSE(main.empty()) << m_p.err();
    EXPECT_TRUE(m_p.waitForErr("m_dwFrameCount == " + std::to_string(kFrames) + "\n", 60000))
        << "the named file was not opened\n"
        << m_p.err();
    // Never mapped, so never painted.
    EXPECT_NE(runCommand("xwininfo -id " + main + " 2>/dev/null").find("IsUnMapped"), std::string::npos)
        << runCommand("xwininfo -id " + main + " 2>&1");
}

} // namespace
