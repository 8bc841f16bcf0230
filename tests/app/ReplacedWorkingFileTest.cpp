// A working frame file replaced under a running copy: another program renames
// a copy over its name (cp p.dat x; mv x p.dat, as a sync tool or a restore
// does). The project's frames stay in the file the copy holds: frames
// appended later go there, Make makes every one of them, the author is told
// once in a box, and the file put at the name is left as it is. The same
// where the file system gives no locks. A working file that is a link is the
// file behind it: nothing is told while the link and that file stay, and a
// removal is told as one, with no word of a file at the name.
#include "AnsweredBoxes.h"
#include "MadeFileFrames.h"
#include "MainWindowFixture.h"
#include "OneProjectSession.h"
#include "WindowsOfProcess.h"
#include "store/WorkingFileLock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct LocksCase {
    const char* name;
    const char* flockMode; // the flock stand-in's mode; empty: the file system's own locks
};

void PrintTo(const LocksCase& c, std::ostream* os) {
    *os << c.name;
}

// A path to the file of inode `inode` that the process has open, through its
// descriptor's link; empty when it has none open.
std::string openedBy(const Process& p, ino_t inode) {
    const std::string fds = "/proc/" + std::to_string(p.pid()) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return {};
    std::string found;
    while (const dirent* e = readdir(dir)) {
        const std::string link = fds + "/" + e->d_name;
        struct stat st {};
        if (e->d_name[0] != '.' && stat(link.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_ino == inode) {
            found = link;
            break;
        }
    }
    closedir(dir);
    return found;
}

class ReplacedUnderARunningCopy : public OneProjectSession, public ::testing::WithParamInterface<LocksCase> {
  protected:
    // Starts the program on the project and waits until its open has ended
    // and the window takes input again (a key pressed before is eaten).
    bool start(Process& p, std::string& window) {
        ProcessOptions o = options({vlm});
        o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true";
        if (*GetParam().flockMode) {
            o.env["LD_PRELOAD"] = FLOCK_STAND_IN_LIB;
            o.env["FLOCK_STAND_IN"] = GetParam().flockMode;
        }
        Rect canvas;
        if (!p.start(velmoraBinary(), o) || !windowAndCanvas(window, canvas))
            return false;
        return waitUntil(
                   [&] { return framesOnDisk(dat).count == 4 && !fileExists(ScratchFile::pathFor(dat)); },
                   15000) &&
               p.waitForErr("Input taken again", 30000);
    }
    // F5 until the working frame file `file` holds `count` frames (an F5 can
    // be lost while the window settles).
    bool appendUntil(const std::string& window, const std::string& file, int count) {
        for (int attempt = 0; attempt < 3 && framesOnDisk(file).count < count; ++attempt) {
            focus(window);
            runCommand("xdotool key F5");
            framesWritten(file, count, 0, 5000);
        }
        return framesOnDisk(file).count == count;
    }
};

} // namespace

TEST_P(ReplacedUnderARunningCopy, MakeHoldsEveryFrameAndTheFileAtTheNameStays) {
    Process a;
    std::string window;
    ASSERT_TRUE(start(a, window)) << a.err();
    ASSERT_TRUE(appendUntil(window, dat, 5)) << a.err();
    const ino_t held = inodeOf(dat);

    // Another program puts a copy of the same bytes at the name.
    const std::string copy = readFile(dat);
    writeFile(root.file("in/x"), copy);
    ASSERT_EQ(std::rename(root.file("in/x").c_str(), dat.c_str()), 0);
    const ino_t put = inodeOf(dat);
    ASSERT_NE(put, held);

    // Two more frames, into the file the program holds.
    const std::string heldFile = openedBy(a, held);
    ASSERT_FALSE(heldFile.empty()) << "the program keeps its working file open";
    ASSERT_TRUE(appendUntil(window, heldFile, 7)) << a.err();

    // Ctrl+M: one box says what happened, then the make runs.
    const auto madeAt = std::filesystem::last_write_time(vlm);
    const std::string told = "Another program replaced the working frame file " + dat;
    const std::string box = boxAfterKeys(a, window, "ctrl+m", "Velmora 1.0");
    ASSERT_FALSE(box.empty()) << "no box after Ctrl+M\n" << a.err();
    ASSERT_TRUE(a.waitForErr(told, 10000)) << a.err();
    focus(box);
    runCommand("xdotool key Return");
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::filesystem::last_write_time(vlm) != madeAt && !fileExists(ScratchFile::pathFor(vlm));
        },
        20000))
        << "the make does not end\n"
        << a.err();
    EXPECT_EQ(framesOfOutputFile(vlm), 7) << "every frame is made";
    quit(a, window);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(timesIn(a.err(), told), 1u) << a.err();

    EXPECT_EQ(inodeOf(dat), put) << "the file at the name is left";
    EXPECT_TRUE(readFile(dat) == copy) << "the file at the name is not written";
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacedUnderARunningCopy,
                         ::testing::Values(LocksCase{"Locked", ""}, LocksCase{"WithoutLocks", "no-locks"}),
                         [](const ::testing::TestParamInfo<LocksCase>& info) { return info.param.name; });

namespace {

// What another program does where the working file is, after the first frame.
enum class Change { Untouched, Removed, RenamedOver };
// Where it does it.
enum class Where { TheName, TheFileBehindTheLink };

struct LinkCase {
    const char* name;
    bool link; // Untitled.dat a link to a file elsewhere
    Change change;
    Where where = Where::TheName;
    bool procHidden = false; // as where /proc is not mounted (a chroot)
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

// Untitled.dat in the data folder, a link to a file elsewhere when asked;
// gives the file the frames go to.
std::string prepareWorkingFile(const std::string& home, const std::string& elsewhere, bool link) {
    const std::string dat = home + "/zedaro/Untitled.dat";
    mkdir((home + "/zedaro").c_str(), 0755);
    if (!link)
        return dat;
    mkdir(elsewhere.c_str(), 0755);
    const std::string behind = elsewhere + "/frames.dat";
    writeFile(behind, "");
    return symlink(behind.c_str(), dat.c_str()) == 0 ? behind : std::string();
}

// Does `c.change` at the name or behind the link.
bool change(const LinkCase& c, const std::string& dat, const std::string& behind) {
    const std::string& at = c.where == Where::TheFileBehindTheLink ? behind : dat;
    if (c.change == Change::Removed)
        return unlink(at.c_str()) == 0;
    if (c.change == Change::RenamedOver) {
        const std::string put = at + ".put";
        writeFile(put, "another program's file");
        return std::rename(put.c_str(), at.c_str()) == 0;
    }
    return true;
}

const char* const APPEND_BEGUN = "initialized for Frame Addition";

class WorkingFileALink : public OneProgramSession, public ::testing::WithParamInterface<LinkCase> {};

} // namespace

// Through the program: F5, then the change, then Ctrl+M. A box comes before
// the make only where the file behind the name is not the one held.
TEST_P(WorkingFileALink, ToldOnlyWhenTheFileBehindTheNameIsNotHeld) {
    const LinkCase& c = GetParam();
    const std::string dat = workingFile();
    const std::string behind = prepareWorkingFile(home(), root.file("elsewhere"), c.link);
    ASSERT_FALSE(behind.empty());
    ProcessOptions o = options();
    o.env["QT_LOGGING_RULES"] = "velmora.app.project.debug=true";
    ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << m_p.err();
    ASSERT_TRUE(pressUntilTraced(m_p, main, "key F5", APPEND_BEGUN, 8000)) << "F5 began no append\n"
                                                                           << m_p.err();
    ASSERT_TRUE(framesWritten(behind, 1)) << m_p.err();
    ASSERT_TRUE(change(c, dat, behind));

    const std::string vlm = home() + "/zedaro/Untitled.vlm";
    const std::string box = boxAfterKeys(m_p, main, "ctrl+m", "Velmora 1.0", [&] { return fileExists(vlm); });
    if (c.change == Change::Untouched) {
        EXPECT_TRUE(box.empty()) << "a box before the make\n" << m_p.err();
    } else {
        ASSERT_FALSE(box.empty()) << "no box after Ctrl+M\n" << m_p.err();
        const std::string told = std::string("Another program ") +
                                 (c.change == Change::Removed ? "removed" : "replaced") +
                                 " the working frame file " + dat;
        EXPECT_TRUE(m_p.waitForErr(told, 10000)) << m_p.err();
        focus(box);
        runCommand("xdotool key Return");
    }
    ASSERT_TRUE(waitUntil([&] { return fileExists(vlm) && !fileExists(ScratchFile::pathFor(vlm)); }, 20000))
        << "Ctrl+M made no file\n"
        << m_p.err();
    EXPECT_EQ(framesOfOutputFile(vlm), 1) << "the held frame is made";
    quit(m_p, main);
    EXPECT_FALSE(m_p.running());
    EXPECT_EQ(timesIn(m_p.err(), "Another program "), c.change == Change::Untouched ? 0u : 1u) << m_p.err();
}

INSTANTIATE_TEST_SUITE_P(Table, WorkingFileALink,
                         ::testing::Values(LinkCase{"LinkKept", true, Change::Untouched},
                                           LinkCase{"LinkRemoved", true, Change::Removed},
                                           LinkCase{"FileBehindTheLinkRemoved", true, Change::Removed,
                                                    Where::TheFileBehindTheLink}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

namespace {

class ReplacedWorkingFileBox : public mainwin::MainWindowTest,
                               public ::testing::WithParamInterface<LinkCase> {
  protected:
    void TearDown() override {
        WorkingFileLock::hideProc(false);
        mainwin::MainWindowTest::TearDown();
    }
};

} // namespace

// The box's words, in the main window: "removed" where nothing is behind the
// name, and the file at the name is spoken of only where there is one. The
// held frame is made, with /proc and without it.
TEST_P(ReplacedWorkingFileBox, SaysWhatIsAtTheName) {
    const LinkCase& c = GetParam();
    const std::string dat = home() + "/zedaro/Untitled.dat";
    const std::string behind = prepareWorkingFile(home(), home() + "/elsewhere", c.link);
    ASSERT_FALSE(behind.empty());
    auto boxes = mainwin::answering({}, [&] { w->slotEditAppendFrames(); });
    ASSERT_TRUE(boxes.empty()) << mainwin::shown(boxes);
    ASSERT_EQ(w->project().m_dwFrameCount, 1u);
    ASSERT_TRUE(change(c, dat, behind));
    WorkingFileLock::hideProc(c.procHidden);

    boxes = mainwin::answering({"OK"}, [&] { w->slotFileMake(); });

    const std::string kept = "Your frames are kept in the file velmora holds, and Make writes them all into "
                             "the output file.";
    if (c.change == Change::Untouched) {
        EXPECT_TRUE(boxes.empty()) << mainwin::shown(boxes);
    } else {
        ASSERT_EQ(boxes.size(), 1u) << mainwin::shown(boxes);
        const std::string expected =
            c.change == Change::Removed
                ? "Another program removed the working frame file\n" + dat + "\n" + kept
                : "Another program replaced the working frame file\n" + dat + "\n" + kept +
                      " A file now at that name is left as it is.";
        EXPECT_EQ(boxes[0].text.toStdString(), expected);
    }
    EXPECT_EQ(framesOfOutputFile(home() + "/zedaro/Untitled.vlm"), 1) << "the held frame is made";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplacedWorkingFileBox,
    ::testing::Values(
        LinkCase{"Removed", false, Change::Removed}, LinkCase{"RenamedOver", false, Change::RenamedOver},
        LinkCase{"LinkKept", true, Change::Untouched}, LinkCase{"LinkRemoved", true, Change::Removed},
        LinkCase{"LinkRenamedOver", true, Change::RenamedOver},
        LinkCase{"FileBehindTheLinkRemoved", true, Change::Removed, Where::TheFileBehindTheLink},
        LinkCase{"FileBehindTheLinkRenamedOver", true, Change::RenamedOver, Where::TheFileBehindTheLink},
        LinkCase{"RemovedWithoutProc", false, Change::Removed, Where::TheName, true},
        LinkCase{"RenamedOverWithoutProc", false, Change::RenamedOver, Where::TheName, true},
        LinkCase{"LinkRenamedOverWithoutProc", true, Change::RenamedOver, Where::TheName, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });
