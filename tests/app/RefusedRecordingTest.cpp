// A recording refused for lack of free space leaves nothing behind: with
// HOME on a nearly full file system (a statvfs stand-in preloaded into the
// program), Alt+C asks about HOME's free space, shows the refusal's box and
// leaves the main window up, and the data folder gets no working frame file.
#include "AuthorSessionFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class RefusedRecording : public AuthorSession {};

TEST_F(RefusedRecording, LittleFreeSpaceLeavesNoWorkingFile) {
    ProcessOptions o = options();
    o.env["LD_PRELOAD"] = FREE_SPACE_STAND_IN_LIB;
    o.env["FREE_SPACE_STAND_IN_AT"] = home();
    Process p;
    ASSERT_TRUE(p.start(velmoraBinary(), o));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << p.err();

    // Alt+C until the program asks about HOME (a key pressed while the
    // window settles can be lost).
    const std::string asked = "free-space stand-in: " + home() + " has one megabyte free\n";
    const size_t before = timesIn(p.err(), asked);
    bool refused = false;
    for (int attempt = 0; attempt < 3 && !refused; ++attempt) {
        focus(main);
        runCommand("xdotool keydown alt key c keyup alt");
        refused = waitUntil([&] { return timesIn(p.err(), asked) > before; }, 8000);
    }
    ASSERT_TRUE(refused) << "Alt+C did not look at the free space of HOME\n" << p.err();
    const std::string box = shownWindow("Velmora 1.0");
    ASSERT_FALSE(box.empty()) << "no box\n" << p.err();

    EXPECT_FALSE(fileExists(workingFile())) << "the refused start left its working file";
    EXPECT_NE(runCommand("xwininfo -id " + main + " 2>/dev/null").find("IsViewable"), std::string::npos)
        << "the main window was hidden: the recording started";
    EXPECT_EQ(p.err().find("------------"), std::string::npos) << "the recording went on\n" << p.err();

    focus(box);
    runCommand("xdotool key Return");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000))
        << "OK left the box up";
    EXPECT_FALSE(fileExists(workingFile()));
    quit(p, main);
    EXPECT_FALSE(p.running()) << p.err();
}

} // namespace
