// A working frame file replaced under a running copy: another program renames
// a copy over its name (cp p.dat x; mv x p.dat, as a sync tool or a restore
// does). The project's frames stay in the file the copy holds: frames
// appended later go there, Make makes every one of them, the author is told
// once in a box, and the file put at the name is left as it is. The same
// where the file system gives no locks.
#include "MadeFileFrames.h"
#include "OneProjectSession.h"
#include "WindowsOfProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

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
    std::string box;
    for (int attempt = 0; attempt < 3 && box.empty(); ++attempt) {
        focus(window);
        runCommand("xdotool key ctrl+m");
        waitUntil([&] { return !(box = windowOf(a, "Velmora 1.0")).empty(); }, 8000);
    }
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
