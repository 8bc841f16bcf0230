// Two running copies and one project: the working frame file beside an
// opened output file is held while its project uses it. A second copy (of
// another author) opening the same file is refused with a box and takes
// nothing over; once the first copy's project lets the file go (New, Make),
// the second opens it. Exit removes only the very file its own run made,
// while it is still that file.
#include "OneProjectSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A shown window of the process whose title matches `title`; empty when none
// shows within the time.
std::string windowOf(const Process& p, const std::string& title, int ms = 15000) {
    std::string id;
    waitUntil(
        [&] {
            return !(id = trim(runCommand("xdotool search --all --onlyvisible --pid " +
                                          std::to_string(p.pid()) + " --name '" + title +
                                          "' 2>/dev/null | head -n1")))
                        .empty();
        },
        ms);
    return id;
}

class OneCopyPerProject : public OneProjectSession {
  protected:
    // Options of a copy with a HOME of its own.
    ProcessOptions copyOptions(const std::string& name, std::vector<std::string> args) const {
        ProcessOptions o = options(std::move(args));
        o.env["HOME"] = root.file(name);
        // Traces the end of the open's hold on the window's input.
        o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true";
        mkdir(root.file(name).c_str(), 0755);
        return o;
    }
    // Starts copy A on the project and waits until its open has ended and
    // the window takes input again (a key pressed before is eaten).
    bool startA(Process& a, std::string& window) {
        Rect canvas;
        if (!a.start(velmoraBinary(), copyOptions("a", {vlm})) || !windowAndCanvas(window, canvas))
            return false;
        return waitUntil(
                   [&] { return framesOnDisk(dat).count == 4 && !fileExists(ScratchFile::pathFor(dat)); },
                   15000) &&
               a.waitForErr("Input taken again", 30000);
    }
    // Ctrl+Q; "Save Frames?" answered No where it asks.
    void quitCopy(Process& p, const std::string& window) {
        focus(window);
        runCommand("xdotool key ctrl+q");
        std::string box;
        waitUntil([&] { return !p.running() || !(box = windowOf(p, "^Velmora 1.0$", 0)).empty(); }, 10000);
        if (!box.empty()) {
            focus(box);
            runCommand("xdotool keydown alt key n keyup alt");
        }
        EXPECT_TRUE(p.wait(15000).has_value()) << "the copy did not end: " << p.err();
    }
};

} // namespace

TEST_F(OneCopyPerProject, ASecondCopyOpeningTheSameFileTakesNothingOver) {
    Process a;
    std::string windowA;
    ASSERT_TRUE(startA(a, windowA)) << a.err();
    ASSERT_TRUE(appendAFifthFrame(windowA)) << "A appended a frame";
    const ino_t held = inodeOf(dat);
    const std::string bytes = readFile(dat);

    // Copy B, another author, opens the same file: a box names the file.
    Process b;
    ASSERT_TRUE(b.start(velmoraBinary(), copyOptions("b", {vlm})));
    ASSERT_TRUE(b.waitForErr(dat + " is in use by another running copy of velmora", 20000)) << b.err();
    const std::string box = windowOf(b, "^Velmora 1.0$");
    ASSERT_FALSE(box.empty()) << "B shows its box";
    focus(box);
    runCommand("xdotool key Return");
    const std::string windowB = windowOf(b, "^Velmora 1.0 - ");
    ASSERT_FALSE(windowB.empty());
    quitCopy(b, windowB);

    EXPECT_EQ(inodeOf(dat), held) << "A's working file is still A's";
    EXPECT_EQ(readFile(dat), bytes);
    EXPECT_FALSE(fileExists(root.file("b/zedaro/p.dat")));

    // A makes all of its frames, then its Exit removes its own working file.
    ASSERT_TRUE(makeAgain(windowA, vlm)) << a.err();
    EXPECT_EQ(framesOfOutputFile(vlm), 5);
    quitCopy(a, windowA);
    EXPECT_FALSE(fileExists(dat)) << "A's Exit removes the working file it made";
}

// A file put under the working file's name by someone else is not A's: Exit
// leaves it.
TEST_F(OneCopyPerProject, ExitLeavesAnotherFileUnderTheWorkingFilesName) {
    Process a;
    std::string windowA;
    ASSERT_TRUE(startA(a, windowA)) << a.err();
    const std::string other = root.file("in/other");
    writeFile(other, "someone else's file");
    ASSERT_EQ(rename(other.c_str(), dat.c_str()), 0);

    quitCopy(a, windowA);

    EXPECT_EQ(readFile(dat), "someone else's file");
}

namespace {

// How copy A's project lets its working file go.
struct LetGoCase {
    const char* name;
    bool make; // Make, else New ("Save Frames?" No)
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
    *os << c.name;
}

class LetGo : public OneCopyPerProject, public ::testing::WithParamInterface<LetGoCase> {};

} // namespace

// Once A's project has let the file go, B opens the project; A's Exit then
// leaves B's working file alone.
TEST_P(LetGo, ASecondCopyOpensTheProjectTheFirstLetGo) {
    Process a;
    std::string windowA;
    ASSERT_TRUE(startA(a, windowA)) << a.err();
    if (GetParam().make) {
        ASSERT_TRUE(makeAgain(windowA, vlm)) << a.err();
    } else {
        focus(windowA);
        runCommand("xdotool key ctrl+n");
        const std::string box = windowOf(a, "^Velmora 1.0$");
        ASSERT_FALSE(box.empty()) << "A asks \"Save Frames?\"";
        focus(box);
        runCommand("xdotool keydown alt key n keyup alt");
        ASSERT_FALSE(windowOf(a, "^Velmora 1.0 - .*/zedaro/Untitled$").empty())
            << "A's New ends: " << a.err();
    }
    const ino_t heldByA = inodeOf(dat);

    Process b;
    ASSERT_TRUE(b.start(velmoraBinary(), copyOptions("b", {vlm})));
    const bool opened = waitUntil(
        [&] {
            return inodeOf(dat) != heldByA && framesOnDisk(dat).count == 4 &&
                   !fileExists(ScratchFile::pathFor(dat));
        },
        20000);
    ASSERT_TRUE(opened) << "B does not open the project A let go: " << b.err();
    const std::string windowB = windowOf(b, "^Velmora 1.0 - .*/in/p$");
    ASSERT_FALSE(windowB.empty()) << b.err();
    EXPECT_EQ(b.err().find("in use by another running copy"), std::string::npos) << b.err();

    const ino_t heldByB = inodeOf(dat);
    quitCopy(a, windowA);
    EXPECT_EQ(inodeOf(dat), heldByB) << "A's Exit leaves B's working file";
    quitCopy(b, windowB);
    EXPECT_FALSE(fileExists(dat)) << "B's Exit removes the working file it made";
}

INSTANTIATE_TEST_SUITE_P(Table, LetGo, ::testing::Values(LetGoCase{"New", false}, LetGoCase{"Make", true}),
                         [](const ::testing::TestParamInfo<LetGoCase>& info) { return info.param.name; });
