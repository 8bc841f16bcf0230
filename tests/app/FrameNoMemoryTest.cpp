// A frame that cannot be shown for lack of memory, through the real program:
// the running program's address space is limited to little more than it
// uses (prlimit on its pid), and a frame that needs memory is chosen. It
// ends in a box; after OK the program goes on, its files as they were, and
// Exit ends it with status 0.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "support/OutOfMemoryTests.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS
// The program's VmSize in kB; 0 when unknown.
long vmSizeKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string field = "VmSize:";
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    return 0;
}

const char* const NO_MEMORY = "The frame cannot be shown: not enough memory.";

class FrameNoMemory : public AuthorSession {
  protected:
    void TearDown() override {
        if (m_p.running()) {
            m_p.signal(SIGKILL);
            m_p.wait(5000);
        }
        AuthorSession::TearDown();
    }
    void keys(const std::string& line) { runCommand("xdotool " + line); }
    // The running program's address space limited to `extraKb` above its size.
    bool limit(long extraKb) {
        const long kb = vmSizeKb(m_p.pid());
        return kb > 0 && runCommand("prlimit --pid " + std::to_string(m_p.pid()) +
                                    " --as=" + std::to_string((kb + extraKb) * 1024) + " && echo limited")
                                 .find("limited") != std::string::npos;
    }

    Process m_p;
};

TEST_F(FrameNoMemory, AppendingEndsInABoxAndTheProgramGoesOn) {
    ASSERT_FALSE(largeOutputFile().empty()) << "the project could not be made";
    const std::string vlm = root.file("large.vlm"), dat = root.file("large.dat");
    ASSERT_EQ(link(largeOutputFile().c_str(), vlm.c_str()), 0) << strerror(errno);
    const auto madeAt = std::filesystem::last_write_time(vlm);
    ASSERT_TRUE(m_p.start(velmoraBinary(), options({vlm})));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << m_p.err();
    const std::string opened = "m_dwFrameCount == " + std::to_string(LARGE_FRAMES) + "\n";
    ASSERT_TRUE(m_p.waitForErr(opened, 60000)) << "the project did not open\n" << m_p.err();
    ASSERT_TRUE(waitUntil([&] { return fileExists(dat) && !fileExists(ScratchFile::pathFor(dat)); }, 15000))
        << "no working frame file";

    ASSERT_TRUE(limit(1024)) << "prlimit failed";
    focus(main);
    keys("key F5");
    const std::string box = shownWindow("Velmora 1.0", 20000);
    ASSERT_FALSE(box.empty()) << "no box\n" << m_p.err();
    ASSERT_TRUE(m_p.running()) << m_p.err();
    EXPECT_NE(m_p.err().find(NO_MEMORY), std::string::npos) << m_p.err();
    focus(box);
    keys("key Return");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000)) << "OK left the box up";
    ASSERT_TRUE(m_p.running()) << m_p.err();
    EXPECT_EQ(std::filesystem::last_write_time(vlm), madeAt) << "the output file was touched";

    // The program still answers: Exit asks "Save Frames?" and its No ends it.
    quit(m_p, main);
    const auto status = m_p.wait(1);
    ASSERT_TRUE(status.has_value()) << "Exit did not end the program\n" << m_p.err();
    EXPECT_EQ(*status, 0) << m_p.err();
    EXPECT_EQ(m_p.err().find("terminate called"), std::string::npos) << m_p.err();
    EXPECT_EQ(std::filesystem::last_write_time(vlm), madeAt) << "the output file was touched";
}
#endif

} // namespace
