// A working frame file replaced under its hold: another program renames a
// copy over its name (a sync tool, a restore) or removes it. The hold opens
// the very file held, the frame store reads it and the make makes every
// frame from it, with /proc or without it (a chroot); the file at the name is
// left as it is. A working file that is a link is the file behind it: only a
// change of the link or of that file replaces it.
#include "MakeTestProject.h"

#include "store/FrameStore.h"
#include "store/WorkingFileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// What another program does at the working file's name after the hold.
enum class AtTheName { Untouched, CutCopyRenamedOver, Removed };

// Where the working file is: at its name, or behind a link at its name.
enum class Held { AtTheName, BehindALink };

// What the other program changes where the working file is a link.
enum class Changed { TheName, TheFileBehind };

struct ReplacedCase {
    const char* name;
    AtTheName change;
    Held held = Held::AtTheName;
    Changed changed = Changed::TheName;
    bool procHidden = false; // as where /proc is not mounted
};

void PrintTo(const ReplacedCase& c, std::ostream* os) {
    *os << c.name;
}

// The whole file behind a descriptor, read from its start.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return bytes;
        bytes.append(buffer, size_t(n));
        at += n;
    }
}

using Frames = std::vector<std::vector<uint8_t>>;

// Every frame's record as two stores read it in turn, one from the first
// frame, the other from the last: each one's reads come between the other's.
std::pair<Frames, Frames> readInTurn(FrameStore& forward, FrameStore& backward,
                                     const maketest::Project& project) {
    const auto read = [&](FrameStore& store, size_t n, std::vector<uint8_t>& data) {
        SDatFrameHeader header;
        EXPECT_EQ(store.getFrame(project.tables.m_vEditInfo, n, header, data), FrameStore::GETFRAME_OK)
            << "frame " << n << ": " << store.lastError();
    };
    Frames first(project.frames), second(project.frames);
    for (size_t n = 0; n < project.frames; ++n) {
        read(forward, n, first[n]);
        read(backward, project.frames - 1 - n, second[project.frames - 1 - n]);
    }
    return {first, second};
}

class ReplacedWorkingFile : public ::testing::TestWithParam<ReplacedCase> {
  protected:
    void TearDown() override { WorkingFileLock::hideProc(false); }
    testsupport::TempDir dir;
    maketest::Project project{dir, 64, 48, 12, 5};
    maketest::NoServices services;
};

} // namespace

TEST_P(ReplacedWorkingFile, TheHeldFileIsReadAndMadeWhateverIsAtItsName) {
    const ReplacedCase& c = GetParam();
    const std::string& dat = project.dat;
    const std::string behind = dir.file("behind.dat");
    if (c.held == Held::BehindALink) {
        ASSERT_EQ(std::rename(dat.c_str(), behind.c_str()), 0);
        ASSERT_EQ(symlink(behind.c_str(), dat.c_str()), 0);
    }
    WorkingFileLock hold;
    ASSERT_EQ(hold.take(dat), WorkingFileLock::Take::TAKEN) << hold.error();
    EXPECT_FALSE(hold.replaced());
    EXPECT_TRUE(hold.holds(dat));
    const std::string held = testsupport::readFile(dat);
    // What the intact file makes, and its frames.
    const std::string reference = dir.file("reference.vlm");
    ASSERT_EQ(OutputFileMaker(project.input(reference, 1), services).make(), OutputFileMaker::MAKE_OK);
    FrameStore intact;
    ASSERT_TRUE(intact.open(dat, FrameGeometry{64, 48, 4, 0})) << intact.lastError();
    const Frames frames = readInTurn(intact, intact, project).first;
    intact.close();

    // A copy taken while the file held only its first frames.
    const std::string copy = held.substr(0, SDatMainHeader::SIZE + 100);
    const std::string& changed = c.changed == Changed::TheFileBehind ? behind : dat;
    if (c.change == AtTheName::CutCopyRenamedOver) {
        testsupport::writeFile(dir.file("x"), copy);
        ASSERT_EQ(std::rename(dir.file("x").c_str(), changed.c_str()), 0);
    } else if (c.change == AtTheName::Removed) {
        ASSERT_EQ(unlink(changed.c_str()), 0);
    }
    EXPECT_EQ(hold.replaced(), c.change != AtTheName::Untouched);
    EXPECT_EQ(hold.holds(dat), c.change == AtTheName::Untouched);
    WorkingFileLock::hideProc(c.procHidden);

    // Opened through the hold, for reading and for writing: the held file.
    const int reading = hold.open(dat, O_RDONLY);
    ASSERT_GE(reading, 0);
    EXPECT_TRUE(readAll(reading) == held);
    const int writing = hold.open(dat, O_RDWR);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(pwrite(writing, "more", 4, off_t(held.size())), 4);
    EXPECT_EQ(readAll(reading), held + "more") << "the write went to the held file";
    ASSERT_EQ(ftruncate(writing, off_t(held.size())), 0);
    close(writing);
    close(reading);

    // Two frame stores on the hold read every frame as the intact file has it,
    // and the make on the hold makes the same file as from the intact one,
    // wherever another reader left its descriptor's position, and leave that
    // position where it was (without /proc it is theirs too).
    const int other = hold.open(dat, O_RDONLY);
    ASSERT_GE(other, 0);
    const off_t left = off_t(held.size() / 2);
    ASSERT_EQ(lseek(other, left, SEEK_SET), left);
    const FrameGeometry geometry{64, 48, 4, 0};
    FrameStore forward, backward;
    ASSERT_TRUE(forward.open(dat, geometry, hold)) << forward.lastError();
    ASSERT_TRUE(backward.open(dat, geometry, hold)) << backward.lastError();
    const auto [first, second] = readInTurn(forward, backward, project);
    EXPECT_TRUE(first == frames);
    EXPECT_TRUE(second == frames);
    const std::string out = dir.file("out.vlm");
    MakeInput in = project.input(out, 1);
    in.held = hold;
    OutputFileMaker maker(in, services);
    ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();
    EXPECT_TRUE(testsupport::readFile(out) == testsupport::readFile(reference));
    EXPECT_EQ(lseek(other, 0, SEEK_CUR), left);
    close(other);

    // The file at the name is left as it is; without the hold, it is the one opened.
    if (c.change == AtTheName::CutCopyRenamedOver) {
        EXPECT_TRUE(testsupport::readFile(dat) == copy);
        const int atTheName = WorkingFileLock().open(dat, O_RDONLY);
        ASSERT_GE(atTheName, 0);
        EXPECT_TRUE(readAll(atTheName) == copy);
        close(atTheName);
    } else if (c.change == AtTheName::Removed) {
        EXPECT_LT(access(dat.c_str(), F_OK), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplacedWorkingFile,
    ::testing::Values(
        ReplacedCase{"Untouched", AtTheName::Untouched},
        ReplacedCase{"CutCopyRenamedOver", AtTheName::CutCopyRenamedOver},
        ReplacedCase{"Removed", AtTheName::Removed},
        ReplacedCase{"LinkUntouched", AtTheName::Untouched, Held::BehindALink},
        ReplacedCase{"CutCopyRenamedOverTheLink", AtTheName::CutCopyRenamedOver, Held::BehindALink},
        ReplacedCase{"LinkRemoved", AtTheName::Removed, Held::BehindALink},
        ReplacedCase{"CutCopyRenamedOverTheFileBehind", AtTheName::CutCopyRenamedOver, Held::BehindALink,
                     Changed::TheFileBehind},
        ReplacedCase{"FileBehindTheLinkRemoved", AtTheName::Removed, Held::BehindALink,
                     Changed::TheFileBehind},
        ReplacedCase{"UntouchedWithoutProc", AtTheName::Untouched, Held::AtTheName, Changed::TheName, true},
        ReplacedCase{"CutCopyRenamedOverWithoutProc", AtTheName::CutCopyRenamedOver, Held::AtTheName,
                     Changed::TheName, true},
        ReplacedCase{"RemovedWithoutProc", AtTheName::Removed, Held::AtTheName, Changed::TheName, true},
        ReplacedCase{"CutCopyRenamedOverTheFileBehindWithoutProc", AtTheName::CutCopyRenamedOver,
                     Held::BehindALink, Changed::TheFileBehind, true}),
    [](const ::testing::TestParamInfo<ReplacedCase>& info) { return info.param.name; });

// A hold taken for another path opens the file at the path asked for.
TEST(ReplacedWorkingFileHold, OpensTheHeldFileOnlyForItsOwnPath) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("a.dat"), "held");
    testsupport::writeFile(dir.file("b.dat"), "other");
    WorkingFileLock hold;
    ASSERT_EQ(hold.take(dir.file("a.dat")), WorkingFileLock::Take::TAKEN);
    const int fd = hold.open(dir.file("b.dat"), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readAll(fd), "other");
    close(fd);
    // Only the access mode: nothing is made at a path with no file.
    EXPECT_LT(hold.open(dir.file("c.dat"), O_RDWR | O_CREAT), 0);
    EXPECT_LT(access(dir.file("c.dat").c_str(), F_OK), 0);
    EXPECT_FALSE(hold.replaced());
    hold.release();
    EXPECT_FALSE(hold.replaced()) << "nothing held";
}

namespace {

struct OpenCase {
    const char* name;
    bool procHidden; // as where /proc is not mounted
    AtTheName change;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkingFileLockOpen : public ::testing::TestWithParam<OpenCase> {
  protected:
    void TearDown() override { WorkingFileLock::hideProc(false); }
    testsupport::TempDir dir;
};

} // namespace

// An open through the hold takes only the access mode asked for, and hands
// out the held file: with a position of its own, or, without /proc once
// another file is at the name, as a copy of the hold's descriptor (whose
// readers read at offsets of their own).
TEST_P(WorkingFileLockOpen, OnlyTheAccessModeAndTheHeldFile) {
    const OpenCase& c = GetParam();
    const std::string dat = dir.file("Untitled.dat");
    const std::string held = "the frames of the project held";
    testsupport::writeFile(dat, held);
    WorkingFileLock hold;
    ASSERT_EQ(hold.take(dat), WorkingFileLock::Take::TAKEN) << hold.error();
    const int mine = open(dat.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(mine, 0);
    if (c.change == AtTheName::CutCopyRenamedOver) {
        testsupport::writeFile(dir.file("x"), "another file");
        ASSERT_EQ(std::rename(dir.file("x").c_str(), dat.c_str()), 0);
    } else if (c.change == AtTheName::Removed) {
        ASSERT_EQ(unlink(dat.c_str()), 0);
    }
    WorkingFileLock::hideProc(c.procHidden);

    const int fd = hold.open(dat, O_RDWR | O_TRUNC | O_APPEND | O_CREAT);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(fcntl(fd, F_GETFL) & (O_ACCMODE | O_APPEND), O_RDWR);
    EXPECT_EQ(readAll(fd), held);
    // A position of its own where one can be had: one reader's read leaves
    // another's alone.
    if (!c.procHidden || c.change == AtTheName::Untouched) {
        char first[4] = {};
        ASSERT_EQ(read(fd, first, sizeof first), 4);
        const int second = hold.open(dat, O_RDONLY);
        ASSERT_GE(second, 0);
        char again[4] = {};
        ASSERT_EQ(read(second, again, sizeof again), 4);
        EXPECT_EQ(std::string(again, 4), held.substr(0, 4));
        close(second);
    }
    close(fd);
    EXPECT_EQ(readAll(mine), held) << "the held file is whole";
    close(mine);
    if (c.change == AtTheName::CutCopyRenamedOver) {
        EXPECT_EQ(testsupport::readFile(dat), "another file");
    } else if (c.change == AtTheName::Removed) {
        EXPECT_LT(access(dat.c_str(), F_OK), 0) << "nothing is made at the name";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkingFileLockOpen,
                         ::testing::Values(OpenCase{"Untouched", false, AtTheName::Untouched},
                                           OpenCase{"RenamedOver", false, AtTheName::CutCopyRenamedOver},
                                           OpenCase{"Removed", false, AtTheName::Removed},
                                           OpenCase{"UntouchedWithoutProc", true, AtTheName::Untouched},
                                           OpenCase{"RenamedOverWithoutProc", true,
                                                    AtTheName::CutCopyRenamedOver},
                                           OpenCase{"RemovedWithoutProc", true, AtTheName::Removed}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });
