// A working frame file replaced under its hold: another program renames a
// copy over its name (a sync tool, a restore) or removes it. The hold opens
// the very file held, the frame store reads it and the make makes every
// frame from it; the file at the name is left as it is.
#include "MakeTestProject.h"

#include "store/FrameStore.h"
#include "store/WorkingFileLock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// What another program does at the working file's name after the hold.
enum class AtTheName { Untouched, CutCopyRenamedOver, Removed };

struct ReplacedCase {
    const char* name;
    AtTheName change;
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

class ReplacedWorkingFile : public ::testing::TestWithParam<ReplacedCase> {
  protected:
    testsupport::TempDir dir;
    maketest::Project project{dir, 64, 48, 12, 5};
    maketest::NoServices services;
};

} // namespace

TEST_P(ReplacedWorkingFile, TheHeldFileIsReadAndMadeWhateverIsAtItsName) {
    const ReplacedCase& c = GetParam();
    const std::string& dat = project.dat;
    WorkingFileLock hold;
    ASSERT_EQ(hold.take(dat), WorkingFileLock::Take::TAKEN) << hold.error();
    const std::string held = testsupport::readFile(dat);
    // What the intact file makes.
    const std::string reference = dir.file("reference.vlm");
    ASSERT_EQ(OutputFileMaker(project.input(reference, 1), services).make(), OutputFileMaker::MAKE_OK);

    // A copy taken while the file held only its first frames.
    const std::string copy = held.substr(0, SDatMainHeader::SIZE + 100);
    if (c.change == AtTheName::CutCopyRenamedOver) {
        testsupport::writeFile(dir.file("x"), copy);
        ASSERT_EQ(std::rename(dir.file("x").c_str(), dat.c_str()), 0);
    } else if (c.change == AtTheName::Removed) {
        ASSERT_EQ(unlink(dat.c_str()), 0);
    }
    EXPECT_EQ(hold.replaced(), c.change != AtTheName::Untouched);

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

    // The frame store on the hold reads every frame.
    FrameStore store;
    ASSERT_TRUE(store.open(dat, FrameGeometry{64, 48, 4, 0}, hold)) << store.lastError();
    for (size_t n = 0; n < project.frames; ++n) {
        SDatFrameHeader header;
        std::vector<uint8_t> data;
        EXPECT_EQ(store.getFrame(project.tables.m_vEditInfo, n, header, data), FrameStore::GETFRAME_OK)
            << "frame " << n;
    }
    store.close();

    // The make on the hold makes the same file as from the intact one.
    const std::string out = dir.file("out.vlm");
    MakeInput in = project.input(out, 1);
    in.held = hold;
    OutputFileMaker maker(in, services);
    ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();
    EXPECT_TRUE(testsupport::readFile(out) == testsupport::readFile(reference));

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

INSTANTIATE_TEST_SUITE_P(Table, ReplacedWorkingFile,
                         ::testing::Values(ReplacedCase{"Untouched", AtTheName::Untouched},
                                           ReplacedCase{"CutCopyRenamedOver", AtTheName::CutCopyRenamedOver},
                                           ReplacedCase{"Removed", AtTheName::Removed}),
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
    EXPECT_FALSE(hold.replaced());
    hold.release();
    EXPECT_FALSE(hold.replaced()) << "nothing held";
}
