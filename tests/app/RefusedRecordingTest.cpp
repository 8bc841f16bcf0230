// A refused recording leaves nothing behind. With HOME on a nearly full
// file system (a statvfs stand-in preloaded into the program), Alt+C asks
// about HOME's free space, shows the refusal's box and leaves the main
// window up, and the data folder gets no working frame file. A start that
// fails once the working file is held (the screen cannot be captured)
// removes the file when that start made it, and leaves one that was there.
#include "AnsweredBoxes.h"
#include "AuthorSessionFixture.h"
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

// What stands at the working file before the start.
enum class Before { Nothing, AnotherFile, ThisRunsMadeProject };

struct FailedStartCase {
    const char* name;
    Before before;
};

void PrintTo(const FailedStartCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedRecordingStart : public mainwin::MainWindowTest,
                             public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedRecordingStart, RemovesOnlyTheFileItMade) {
    const FailedStartCase& c = GetParam();
    const std::string dat = home() + "/zedaro/Untitled.dat";
    if (c.before == Before::AnotherFile)
        writeFile(dat, "an earlier run's frames");
    if (c.before == Before::ThisRunsMadeProject) {
        // A frame appended and made: the project's working file stays until Exit.
        w->slotEditAppendFrames();
        const auto made = mainwin::answering({}, [&] { w->slotFileMake(); });
        ASSERT_TRUE(made.empty()) << mainwin::shown(made);
        ASSERT_TRUE(fileExists(dat));
    }
    const std::string bytes = c.before == Before::Nothing ? std::string() : readFile(dat);
    // No display for the capture's own connections: the start fails after the hold.
    const char* shownOn = std::getenv("DISPLAY");
    const std::string display = shownOn ? shownOn : "";
    setenv("DISPLAY", "", 1);
    const auto boxes = mainwin::answering({"OK", "OK"}, [&] { w->slotRecordStartRecord(); });
    setenv("DISPLAY", display.c_str(), 1);

    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "The screen cannot be captured.") << mainwin::shown(boxes);
    EXPECT_FALSE(w->session().recording);
    if (c.before == Before::Nothing)
        EXPECT_FALSE(fileExists(dat)) << "the failed start left the working file it made";
    else
        EXPECT_EQ(readFile(dat), bytes) << "the failed start changed a file it did not make";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedRecordingStart,
    ::testing::Values(FailedStartCase{"NothingThere", Before::Nothing},
                      FailedStartCase{"AnotherFileThere", Before::AnotherFile},
                      FailedStartCase{"ThisRunsMadeProjectThere", Before::ThisRunsMadeProject}),
    [](const ::testing::TestParamInfo<FailedStartCase>& info) { return info.param.name; });

} // namespace
