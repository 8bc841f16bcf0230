// The locks on file systems other than the local one, given to the program
// by a flock stand-in preloaded into it. Where an exclusive lock needs a
// descriptor open for writing (NFS), a second copy opening the same file is
// still refused and a stale scratch still goes; where the file system gives
// no locks, the open goes on and says so once.
#include "MadeFileFrames.h"
#include "OneProjectSession.h"
#include "WindowsOfProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testsupport;

namespace {

class LocksOnOtherFileSystems : public OneProjectSession {
  protected:
    // Starts a copy with a HOME of its own on the project, its flock in
    // `mode` (see the stand-in).
    bool startCopy(Process& p, const std::string& name, const std::string& mode) {
        ProcessOptions o = options({vlm});
        o.env["HOME"] = root.file(name);
        o.env["LD_PRELOAD"] = FLOCK_STAND_IN_LIB;
        o.env["FLOCK_STAND_IN"] = mode;
        mkdir(root.file(name).c_str(), 0755);
        return p.start(velmoraBinary(), o);
    }
    // The copy's main window once the open has ended (a working file other
    // than `before`, the one there when it started, is in place and the
    // open's scratch, `scratch` where not the usual one, is gone); empty when
    // not.
    std::string opened(Process& p, ino_t before = 0, std::string scratch = {}) {
        if (scratch.empty())
            scratch = ScratchFile::pathFor(dat);
        const std::string id = shown(p, "Velmora 1.0 - .*");
        if (id.empty() || !waitUntil(
                              [&] {
                                  return framesOnDisk(dat).count == 4 && inodeOf(dat) != before &&
                                         !fileExists(scratch);
                              },
                              20000))
            return {};
        return id;
    }
    static std::string shown(Process& p, const std::string& title) {
        std::string id;
        // Each look runs xdotool: a longer step keeps the bound near its time.
        waitUntil([&] { return !p.running() || !(id = windowOf(p, title)).empty(); }, 20000, 250);
        return id;
    }
};

TEST_F(LocksOnOtherFileSystems, WhereALockNeedsWritingASecondCopyIsStillRefused) {
    // A scratch a killed run left beside the working file is swept.
    const auto head = SDatMainHeader{}.toBytes();
    writeFile(ScratchFile::pathFor(dat), std::string(head.begin(), head.end()) + "left");

    Process a;
    ASSERT_TRUE(startCopy(a, "a", "nfs"));
    const std::string windowA = opened(a);
    ASSERT_FALSE(windowA.empty()) << "A's open does not end\n" << a.err();
    ASSERT_TRUE(appendAFifthFrame(windowA)) << "A appended a frame\n" << a.err();
    const ino_t held = inodeOf(dat);
    const std::string bytes = readFile(dat);

    Process b;
    ASSERT_TRUE(startCopy(b, "b", "nfs"));
    ASSERT_TRUE(b.waitForErr(dat + " is in use by another running copy of velmora", 20000))
        << "B is not refused for A's working file\n"
        << b.err();
    const std::string box = shown(b, "Velmora 1.0");
    ASSERT_FALSE(box.empty()) << "B shows no box\n" << b.err();
    focus(box);
    runCommand("xdotool key Return");
    const std::string windowB = shown(b, "Velmora 1.0 - .*");
    ASSERT_FALSE(windowB.empty()) << "B's main window does not show\n" << b.err();
    quit(b, windowB);

    EXPECT_EQ(inodeOf(dat), held) << "A's working file was replaced";
    EXPECT_EQ(readFile(dat), bytes) << "A's working file was changed";
    EXPECT_FALSE(fileExists(root.file("b/zedaro/p.dat")));
    quit(a, windowA);
}

// Opened afresh, and over a working file an earlier run left: the open goes
// on, and one line says the file is not kept from another copy; nothing says
// so of the data folder, which its link holds.
TEST_F(LocksOnOtherFileSystems, WithoutLocksTheOpenGoesOnSayingSoOnce) {
    const std::string noLocks =
        "velmora: the file system of " + dat + " gives no locks: another running copy is not kept from it\n";
    std::string left;
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over a working file left" : "afresh");
        if (earlier)
            writeFile(dat, left);
        const ino_t before = inodeOf(dat);
        Process a;
        ASSERT_TRUE(startCopy(a, "a", "no-locks"));
        const std::string window = opened(a, before);
        ASSERT_FALSE(window.empty()) << "the open does not end\n" << a.err();
        left = readFile(dat);
        quit(a, window);
        ASSERT_FALSE(a.running());
        EXPECT_EQ(timesIn(a.err(), noLocks), 1u) << a.err();
        // The data folder's link holds it without locks.
        EXPECT_EQ(timesIn(a.err(), "will not be stopped"), 0u) << a.err();
    }
}

// Where no lock can be had, a scratch a killed run left cannot be told from
// one another copy is writing: it stays, and the open's working file and the
// make's output file are written under the next free name beside it.
TEST_F(LocksOnOtherFileSystems, WithoutLocksAKilledRunsScratchStopsNoOpenNorMake) {
    const auto head = SDatMainHeader{}.toBytes();
    const std::string leftDat = std::string(head.begin(), head.end()) + "left by a killed open";
    writeFile(ScratchFile::pathFor(dat), leftDat);

    Process a;
    ASSERT_TRUE(startCopy(a, "a", "no-locks"));
    const std::string window = opened(a, 0, ScratchFile::pathFor(dat) + "-2");
    ASSERT_FALSE(window.empty()) << "the open does not end\n" << a.err();
    ASSERT_TRUE(appendAFifthFrame(window)) << a.err();

    // A make of that name killed meanwhile (in another copy).
    const std::string leftVlm = readFile(vlm) + "left by a killed make";
    writeFile(ScratchFile::pathFor(vlm), leftVlm);
    const auto made = [&] {
        return framesOfOutputFile(vlm) == 5 && !fileExists(ScratchFile::pathFor(vlm) + "-2");
    };
    for (int attempt = 0; attempt < 3 && !made(); ++attempt) {
        focus(window);
        runCommand("xdotool key ctrl+m");
        waitUntil([&] { return made() || a.err().find("make: ") != std::string::npos; }, 20000);
    }
    EXPECT_TRUE(made()) << "the make does not end\n" << a.err();
    EXPECT_EQ(a.err().find("make: "), std::string::npos) << a.err();
    quit(a, window);

    EXPECT_EQ(readFile(ScratchFile::pathFor(dat)), leftDat) << "the open's leftover stays";
    EXPECT_EQ(readFile(ScratchFile::pathFor(vlm)), leftVlm) << "the make's leftover stays";
}

} // namespace
