#include "store/ScratchFile.h"
#include "support/ChangeTimeTick.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::rewriteInPlace;
using testsupport::TempDir;
using testsupport::writeFile;

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The names in `dir` that begin with `start`.
std::vector<std::string> namesStarting(const TempDir& dir, const std::string& start) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(start, 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

// Runs `body` in a child process that ends without cleaning anything up, as
// a killed run does; true when it ended at the point the body meant.
::testing::AssertionResult killedRun(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ::testing::AssertionFailure() << std::strerror(errno);
    if (child == 0)
        _exit(body() ? 0 : 5);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the run did not end where it was to be killed";
    return ::testing::AssertionSuccess();
}

std::string scratchOf(const TempDir& dir, const char* target) {
    return ScratchFile::pathFor(dir.file(target));
}

// The head of a working frame file, and of an output file.
// Creates the scratch and writes "new bytes" into it.
::testing::AssertionResult wroteNewBytes(ScratchFile& scratch) {
    std::FILE* f = scratch.create();
    if (!f)
        return ::testing::AssertionFailure() << scratch.error();
    const bool written = std::fputs("new bytes", f) >= 0;
    if (std::fclose(f) != 0 || !written)
        return ::testing::AssertionFailure() << "cannot write " << scratch.path();
    return ::testing::AssertionSuccess();
}

std::string datHead() {
    std::string head(48, '\0');
    head[4] = 48; // header size
    head[12] = 1; // version
    return head;
}
const std::string vlmHead = std::string("INT\0", 4) + std::string(60, '\x01');

// What lies at the target and the scratch's name before the write; the file
// "other" is someone else's, reached only through links.
struct Case {
    const char* name;
    std::function<void(const TempDir&)> before;
    bool commit;
    const char* target; // the target's bytes afterwards; null: absent
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The commit's seams go back to the real file system after each test.
template <class Param> class ScratchFileSeams : public ::testing::TestWithParam<Param> {
  protected:
    void TearDown() override {
        ScratchFile::refuseRenameFlags(false);
        ScratchFile::refuseLinks(false);
        ScratchFile::beforeMoveAtTarget({});
    }
};

class ScratchFileCases : public ::testing::TestWithParam<Case> {};

TEST_P(ScratchFileCases, ReplacesTheTargetOnlyWhenCommittedAndNeverWritesThroughALink) {
    const Case& c = GetParam();
    for (const auto how : {ScratchFile::Replace::Durable, ScratchFile::Replace::Transient}) {
        SCOPED_TRACE(how == ScratchFile::Replace::Durable ? "durable" : "transient");
        TempDir dir;
        writeFile(dir.file("other"), "another project's file");
        c.before(dir);
        {
            ScratchFile scratch(dir.file("x.dat"));
            EXPECT_EQ(scratch.path(), dir.file("x.dat.velmora-part"));
            std::FILE* f = scratch.create();
            ASSERT_NE(f, nullptr) << scratch.error();
            EXPECT_FALSE(isLink(scratch.path()));
            ASSERT_GE(std::fputs("new bytes", f), 0);
            ASSERT_EQ(std::fclose(f), 0);
            if (c.commit) {
                ASSERT_TRUE(scratch.commit(how)) << scratch.error();
            }
        }
        EXPECT_EQ(readFile(dir.file("other")), "another project's file");
        EXPECT_FALSE(fileExists(scratchOf(dir, "x.dat")));
        EXPECT_FALSE(isLink(scratchOf(dir, "x.dat")));
        if (c.target) {
            EXPECT_EQ(readFile(dir.file("x.dat")), c.target);
        } else {
            EXPECT_FALSE(fileExists(dir.file("x.dat")));
        }
        if (c.commit) {
            EXPECT_FALSE(isLink(dir.file("x.dat"))) << "a link at the target is replaced";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileCases,
    ::testing::Values(Case{"NewTarget", [](const TempDir&) {}, true, "new bytes"},
                      Case{"NotCommittedLeavesNothing", [](const TempDir&) {}, false, nullptr},
                      Case{"OldTargetKeptWhenNotCommitted",
                           [](const TempDir& d) { writeFile(d.file("x.dat"), "old"); }, false, "old"},
                      Case{"OldTargetReplaced", [](const TempDir& d) { writeFile(d.file("x.dat"), "old"); },
                           true, "new bytes"},
                      Case{"StaleScratchStartsEmpty",
                           [](const TempDir& d) { writeFile(scratchOf(d, "x.dat"), datHead() + "stale"); },
                           true, "new bytes"},
                      Case{"TargetIsALinkNotCommitted",
                           [](const TempDir& d) {
                               ASSERT_EQ(symlink(d.file("other").c_str(), d.file("x.dat").c_str()), 0);
                           },
                           false, "another project's file"},
                      Case{"TargetIsALinkCommitted",
                           [](const TempDir& d) {
                               ASSERT_EQ(symlink(d.file("other").c_str(), d.file("x.dat").c_str()), 0);
                           },
                           true, "new bytes"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Each failure says what failed, which file and the system's text.
TEST(ScratchFile, FailuresNameTheFileAndTheSystemsError) {
    TempDir dir;
    {
        ScratchFile scratch(dir.file("missing/x.dat"));
        EXPECT_EQ(scratch.create(), nullptr);
        EXPECT_EQ(scratch.error(),
                  "cannot create " + scratchOf(dir, "missing/x.dat") + ": " + std::strerror(ENOENT));
    }
    for (const auto how : {ScratchFile::Replace::Durable, ScratchFile::Replace::Transient}) {
        // A folder holds the target's name: the scratch is written, the move
        // fails, and the folder is neither replaced nor swapped away.
        SCOPED_TRACE(how == ScratchFile::Replace::Durable ? "durable" : "transient");
        TempDir folder;
        ASSERT_EQ(mkdir(folder.file("x.vlm").c_str(), 0755), 0);
        writeFile(folder.file("x.vlm/inside"), "kept");
        ScratchFile scratch(folder.file("x.vlm"));
        std::FILE* f = scratch.create();
        ASSERT_NE(f, nullptr) << scratch.error();
        std::fclose(f);
        EXPECT_FALSE(scratch.commit(how));
        EXPECT_EQ(scratch.error(), "cannot move " + scratchOf(folder, "x.vlm") + " to " +
                                       folder.file("x.vlm") + ": " + std::strerror(EISDIR));
        EXPECT_FALSE(fileExists(scratchOf(folder, "x.vlm"))) << "removed after the failed move";
        EXPECT_EQ(readFile(folder.file("x.vlm/inside")), "kept");
    }
}

// A copy takes the target's place whole, never through a link, and a failure
// leaves the target as it was and gives the system's error.
TEST(ScratchFile, CopiesAFileWholeOrNotAtAll) {
    struct Copy {
        const char* name;
        std::function<void(const TempDir&)> before;
        int error;          // 0: the copy succeeds
        const char* target; // the target's bytes afterwards
    };
    const std::string big(200000, 'v'); // more than one buffer of the copy
    const Copy cases[] = {
        {"NewTarget", [&](const TempDir& d) { writeFile(d.file("a.vlm"), big); }, 0, big.c_str()},
        {"OldTargetReplaced",
         [](const TempDir& d) {
             writeFile(d.file("a.vlm"), "made");
             writeFile(d.file("b.vlm"), "old");
         },
         0, "made"},
        {"StaleScratch",
         [](const TempDir& d) {
             writeFile(d.file("a.vlm"), "made");
             writeFile(scratchOf(d, "b.vlm"), vlmHead);
         },
         0, "made"},
        {"ScratchNameIsALink",
         [](const TempDir& d) {
             writeFile(d.file("a.vlm"), "made");
             writeFile(d.file("b.vlm"), "old");
             ASSERT_EQ(symlink(d.file("other").c_str(), scratchOf(d, "b.vlm").c_str()), 0);
         },
         EEXIST, "old"},
        {"NoSource", [](const TempDir& d) { writeFile(d.file("b.vlm"), "old"); }, ENOENT, "old"},
        {"SourceIsAFifo",
         [](const TempDir& d) {
             ASSERT_EQ(mkfifo(d.file("a.vlm").c_str(), 0644), 0);
             writeFile(d.file("b.vlm"), "old");
         },
         EINVAL, "old"},
    };
    for (const Copy& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.file("other"), "another project's file");
        c.before(dir);
        int error = -1;
        EXPECT_EQ(copyFileWhole(dir.file("a.vlm"), dir.file("b.vlm"), error), c.error == 0);
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_TRUE(readFile(dir.file("b.vlm")) == c.target) << "the target's bytes";
        EXPECT_EQ(readFile(dir.file("other")), "another project's file");
        if (c.error != EEXIST) {
            EXPECT_FALSE(fileExists(scratchOf(dir, "b.vlm")));
            EXPECT_FALSE(isLink(scratchOf(dir, "b.vlm")));
        }
    }
}

} // namespace

namespace {

// Scratches beside a new one: those a killed run of ours left are removed
// when a scratch is next created in the folder; one being written, a file of
// someone else's and anything not of our names stay.
TEST(ScratchFileLeftovers, StaleScratchesOfOursAreRemovedAndNoOtherFile) {
    TempDir dir, elsewhere;
    const std::string datHead = ::datHead();
    struct File {
        const char* name;
        std::string bytes;
        bool stays;
    };
    const File files[] = {
        {"a.dat.velmora-part", datHead + std::string(5000, '\x07'), false},
        {"b.vlm.velmora-part", vlmHead, false},
        {"c.dat.velmora-part", "the author's notes, not a working frame file", true},
        {"d.vlm.velmora-part", std::string(100, '\0'), true},
        {"e.dat.velmora-part", "", true}, // may be one being created
        {"f.dat", datHead, true},
        {"g.velmora-part", datHead, true},
        {"h.dat.velmora-partial", datHead, true},
        // A copy or a download of a project under another program's scratch name.
        {"j.dat.part", datHead, true},
        {"k.vlm.part", vlmHead, true},
        {"l.vlm.crdownload", vlmHead, true},
        // The names a scratch takes beside one that cannot be locked.
        {"m.dat.velmora-part-2", datHead, false},
        {"n.vlm.velmora-part-17", vlmHead, false},
        {"o.vlm.velmora-part-", vlmHead, true},
        {"p.vlm.velmora-part-2x", vlmHead, true},
        // A file aside, a commit's own name, a kept file: an author's file may lie there.
        {"q.vlm.velmora-part.old", vlmHead, true},
        {"r.vlm.velmora-part.old-2", vlmHead, true},
        {"s.vlm.velmora-swap", vlmHead, true},
        {"t.vlm.velmora-swap-2", vlmHead, true},
        {"u.vlm.velmora-kept", vlmHead, true},
        {"v.vlm.velmora-kept-2", vlmHead, true},
    };
    for (const File& f : files)
        writeFile(dir.file(f.name), f.bytes);
    writeFile(elsewhere.file("ours.dat.velmora-part"), datHead);
    ASSERT_EQ(
        symlink(elsewhere.file("ours.dat.velmora-part").c_str(), dir.file("i.dat.velmora-part").c_str()), 0);
    // One being written by another run (here another scratch object).
    ScratchFile live(dir.file("live.dat"));
    std::FILE* lf = live.create();
    ASSERT_NE(lf, nullptr) << live.error();
    ASSERT_EQ(std::fwrite(datHead.data(), 1, datHead.size(), lf), datHead.size());
    ASSERT_EQ(std::fflush(lf), 0);

    ScratchFile next(dir.file("x.vlm"));
    std::FILE* nf = next.create();
    ASSERT_NE(nf, nullptr) << next.error();
    std::fclose(nf);

    for (const File& f : files)
        EXPECT_EQ(fileExists(dir.file(f.name)), f.stays) << f.name;
    EXPECT_TRUE(isLink(dir.file("i.dat.velmora-part"))) << "a link is never followed nor removed";
    EXPECT_EQ(readFile(elsewhere.file("ours.dat.velmora-part")), datHead);
    EXPECT_TRUE(fileExists(live.path())) << "a scratch being written stays";
    std::fclose(lf);

    // Once its run has let it go unfinished (a killed run), the next one removes it.
    EXPECT_EQ(ScratchFile::removeStale(dir.path()), 0) << "still held: the scratch object keeps its lock";
    live.discard();
    EXPECT_FALSE(fileExists(live.path()));
}

// A scratch that a killed run left under the very name a new scratch takes
// is replaced; one that another run is writing is not, and the new one fails.
// The held one begins as a working frame file, as a stale one does: only
// its run's lock tells them apart.
TEST(ScratchFileLeftovers, AScratchHeldByAnotherRunIsNotTakenOver) {
    TempDir dir;
    ScratchFile first(dir.file("x.dat"));
    std::FILE* f = first.create();
    ASSERT_NE(f, nullptr);
    const std::string written = datHead() + "first run";
    ASSERT_EQ(std::fwrite(written.data(), 1, written.size(), f), written.size());
    ASSERT_EQ(std::fflush(f), 0);
    ScratchFile second(dir.file("x.dat"));
    EXPECT_EQ(second.create(), nullptr) << "the held scratch was taken over";
    EXPECT_NE(second.error().find(scratchOf(dir, "x.dat")), std::string::npos) << second.error();
    EXPECT_EQ(readFile(scratchOf(dir, "x.dat")), written);
    std::fclose(f);
}

// Whatever else has a scratch's very name stays as it was, and the create
// fails saying so: only a stale scratch of ours is replaced.
TEST(ScratchFileLeftovers, NothingButAStaleScratchOfOursIsTakenOver) {
    struct Clash {
        const char* name;
        std::function<void(const std::string&)> make;
        bool replaced;
    };
    const Clash clashes[] = {
        {"TextFile", [](const std::string& p) { writeFile(p, "the author's notes"); }, false},
        {"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
        {"Folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, false},
        {"Empty", [](const std::string& p) { writeFile(p, ""); }, false},
        {"OutputFileHeadBesideAWorkingFile", [](const std::string& p) { writeFile(p, vlmHead); }, false},
        {"StaleScratch", [](const std::string& p) { writeFile(p, datHead() + "left"); }, true},
    };
    for (const Clash& c : clashes) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string at = scratchOf(dir, "case.dat");
        c.make(at);
        struct stat before {};
        ASSERT_EQ(lstat(at.c_str(), &before), 0);
        ScratchFile scratch(dir.file("case.dat"));
        std::FILE* f = scratch.create();
        if (c.replaced) {
            ASSERT_NE(f, nullptr) << scratch.error();
            std::fclose(f);
            continue;
        }
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(scratch.error().rfind("cannot create " + at + ": " + std::strerror(EEXIST), 0), 0)
            << scratch.error();
        struct stat after {};
        ASSERT_EQ(lstat(at.c_str(), &after), 0) << "the file is kept";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // The name before the scratches had one of their own: a copy of someone's, kept.
    TempDir dir;
    writeFile(dir.file("case.dat.part"), datHead());
    ScratchFile scratch(dir.file("case.dat"));
    std::FILE* f = scratch.create();
    ASSERT_NE(f, nullptr) << scratch.error();
    std::fclose(f);
    EXPECT_EQ(readFile(dir.file("case.dat.part")), datHead());
}

} // namespace

namespace {

// What lies at the target's name when a commit that replaces nothing unasked
// comes, and the file the author answered for.
struct Unasked {
    const char* name;
    // Puts it there; returns the file answered for, if any.
    std::function<std::optional<FileIdentity>(const TempDir&)> before;
    ScratchFile::Placed placed;
    const char* target; // the bytes at the name afterwards; null: a folder
};

void PrintTo(const Unasked& c, std::ostream* os) {
    *os << c.name;
}

std::optional<FileIdentity> statIdentity(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity::of(st);
}

class ScratchFileUnasked : public ScratchFileSeams<Unasked> {};

// The made file takes the name while it is free or over the very file
// answered for; a file found there instead stays, with the scratch beside it,
// until the author answers for it. The same where the file system refuses
// renameat2's flags.
TEST_P(ScratchFileUnasked, ReplacesOnlyTheFileAnsweredFor) {
    const Unasked& c = GetParam();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "without renameat2's flags" : "with renameat2's flags");
        ScratchFile::refuseRenameFlags(refused);
        TempDir dir;
        writeFile(dir.file("other"), "another project's file");
        ScratchFile scratch(dir.file("x.vlm"));
        ASSERT_TRUE(wroteNewBytes(scratch));
        const std::optional<FileIdentity> answered = c.before(dir);
        const std::optional<FileIdentity> there = FileIdentity::of(dir.file("x.vlm"));

        EXPECT_EQ(int(scratch.commitOnly(answered)), int(c.placed)) << scratch.error();
        EXPECT_EQ(readFile(dir.file("other")), "another project's file");
        EXPECT_FALSE(fileExists(scratch.path() + ".old")) << "nothing is left aside";
        if (c.target) {
            EXPECT_EQ(readFile(dir.file("x.vlm")), c.target);
        }
        if (c.placed == ScratchFile::Placed::Failed) {
            EXPECT_EQ(readFile(dir.file("x.vlm/inside")), "kept");
            EXPECT_EQ(scratch.error(), "cannot move " + scratch.path() + " to " + dir.file("x.vlm") + ": " +
                                           std::strerror(EISDIR));
            EXPECT_FALSE(fileExists(scratch.path()));
            continue;
        }
        if (c.placed == ScratchFile::Placed::Moved) {
            EXPECT_FALSE(fileExists(scratch.path()));
            continue;
        }
        // Kept: the file found stays under its name, and the made one waits
        // for the answer under the commit's own name. Yes for that file places it.
        EXPECT_EQ(scratch.path(), dir.file("x.vlm.velmora-swap"));
        EXPECT_FALSE(fileExists(scratchOf(dir, "x.vlm")));
        ASSERT_TRUE(scratch.takenBy());
        EXPECT_TRUE(scratch.takenBy() == there) << "names the file found";
        EXPECT_EQ(readFile(scratch.path()), "new bytes");
        EXPECT_EQ(int(scratch.commitOnly(scratch.takenBy())), int(ScratchFile::Placed::Moved))
            << scratch.error();
        EXPECT_EQ(readFile(dir.file("x.vlm")), "new bytes");
        EXPECT_FALSE(fileExists(scratch.path()));
        EXPECT_EQ(readFile(dir.file("other")), "another project's file");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileUnasked,
    ::testing::Values(Unasked{"NameFree", [](const TempDir&) { return std::nullopt; },
                              ScratchFile::Placed::Moved, "new bytes"},
                      Unasked{"FileAppeared",
                              [](const TempDir& d) {
                                  writeFile(d.file("x.vlm"), "the author's file");
                                  return std::nullopt;
                              },
                              ScratchFile::Placed::NameTaken, "the author's file"},
                      Unasked{"LinkAppeared",
                              [](const TempDir& d) {
                                  EXPECT_EQ(symlink(d.file("other").c_str(), d.file("x.vlm").c_str()), 0);
                                  return std::nullopt;
                              },
                              ScratchFile::Placed::NameTaken, "another project's file"},
                      Unasked{"AnsweredFileReplaced",
                              [](const TempDir& d) {
                                  writeFile(d.file("x.vlm"), "old");
                                  return FileIdentity::of(d.file("x.vlm"));
                              },
                              ScratchFile::Placed::Moved, "new bytes"},
                      Unasked{"AnsweredLinkByTheFileItReaches",
                              [](const TempDir& d) {
                                  EXPECT_EQ(symlink(d.file("other").c_str(), d.file("x.vlm").c_str()), 0);
                                  return statIdentity(d.file("x.vlm"));
                              },
                              ScratchFile::Placed::Moved, "new bytes"},
                      Unasked{"AnotherFileThanTheOneAnswered",
                              [](const TempDir& d) {
                                  writeFile(d.file("x.vlm"), "old");
                                  const std::optional<FileIdentity> answered =
                                      FileIdentity::of(d.file("x.vlm"));
                                  // The old file lives on elsewhere, so its inode is not given again.
                                  EXPECT_EQ(rename(d.file("x.vlm").c_str(), d.file("moved.vlm").c_str()), 0);
                                  writeFile(d.file("x.vlm"), "the author's file");
                                  return answered;
                              },
                              ScratchFile::Placed::NameTaken, "the author's file"},
                      Unasked{"AnsweredFileGone",
                              [](const TempDir& d) {
                                  writeFile(d.file("x.vlm"), "old");
                                  const std::optional<FileIdentity> answered =
                                      FileIdentity::of(d.file("x.vlm"));
                                  EXPECT_EQ(rename(d.file("x.vlm").c_str(), d.file("moved.vlm").c_str()), 0);
                                  return answered;
                              },
                              ScratchFile::Placed::Moved, "new bytes"},
                      Unasked{"FolderAtTheName",
                              [](const TempDir& d) {
                                  EXPECT_EQ(mkdir(d.file("x.vlm").c_str(), 0755), 0);
                                  writeFile(d.file("x.vlm/inside"), "kept");
                                  return std::nullopt;
                              },
                              ScratchFile::Placed::Failed, nullptr}),
    [](const ::testing::TestParamInfo<Unasked>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The author's file begins as an output file does: under a scratch's name, a
// sweep of scratches by another copy would take it.
const std::string authorsBytes = vlmHead + "the author's file";

// Where the author's file ends, and how the commit does: with renameat2's
// flags, and without them.
struct Ending {
    ScratchFile::Placed placed;
    const char* at; // where the author's file ends
    // The error's end that says so, around that path (Failed only).
    const char* before;
    const char* after;
};

// Around a commit over the file answered for, the author puts another file
// at the name: before the commit, or between its look at the name and the
// move; and the move back is refused.
struct Meanwhile {
    const char* name;
    bool putBefore;     // else at the first move
    bool moveBackFails; // the made file goes from the name before the move back
    bool earlierKept;   // an earlier kept file holds the kept name
    Ending withFlags, withoutFlags;
};

void PrintTo(const Meanwhile& c, std::ostream* os) {
    *os << c.name;
}

class ScratchFileMeanwhile : public ScratchFileSeams<Meanwhile> {};

// A file not answered for is never moved from its name; one put there after
// the look is put back at once, or, where that fails, goes back to its name
// once that is free, else is kept under a name no sweep takes and named in
// the error. Whatever another copy's sweep runs meanwhile, it never takes the
// author's file.
TEST_P(ScratchFileMeanwhile, TheAuthorsFileIsNeverLeftWhereASweepTakesIt) {
    const Meanwhile& c = GetParam();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "without renameat2's flags" : "with renameat2's flags");
        const Ending& end = refused ? c.withoutFlags : c.withFlags;
        ScratchFile::refuseRenameFlags(refused);
        TempDir dir;
        const std::string target = dir.file("x.vlm");
        ScratchFile scratch(target);
        ASSERT_TRUE(wroteNewBytes(scratch));
        writeFile(target, "old");
        const std::optional<FileIdentity> answered = FileIdentity::of(target);
        if (c.earlierKept)
            writeFile(dir.file("x.vlm.velmora-kept"), "kept before");
        std::optional<FileIdentity> authors;
        const auto putAuthorsFile = [&] {
            // The old file lives on elsewhere, so its inode is not given again.
            ASSERT_EQ(rename(target.c_str(), dir.file("moved.vlm").c_str()), 0);
            writeFile(target, authorsBytes);
            authors = FileIdentity::of(target);
        };
        if (c.putBefore)
            putAuthorsFile();
        int moves = 0;
        ScratchFile::beforeMoveAtTarget([&] {
            ++moves;
            // Another copy's open or make in the folder.
            ScratchFile::removeStale(dir.path());
            if (moves == 1 && !c.putBefore)
                putAuthorsFile();
            if (moves == 2 && c.moveBackFails) {
                // The made file swapped in goes; a name left free is taken.
                ASSERT_EQ(unlink(target.c_str()) == 0, !refused);
                if (refused)
                    writeFile(target, "a third file");
            }
        });

        EXPECT_EQ(int(scratch.commitOnly(answered)), int(end.placed)) << scratch.error();
        ScratchFile::beforeMoveAtTarget({});
        EXPECT_EQ(ScratchFile::removeStale(dir.path()), 0) << "another copy's sweep takes nothing";
        const std::string at = dir.file(end.at);
        EXPECT_EQ(readFile(at), authorsBytes);
        EXPECT_TRUE(FileIdentity::of(at) == authors) << "the very file";
        EXPECT_FALSE(fileExists(ScratchFile::pathFor(target) + ".old"));
        if (c.earlierKept) {
            EXPECT_EQ(readFile(dir.file("x.vlm.velmora-kept")), "kept before");
        }
        if (end.placed == ScratchFile::Placed::NameTaken) {
            EXPECT_TRUE(scratch.takenBy() == authors) << "names the file found";
            EXPECT_EQ(readFile(scratch.path()), "new bytes");
            scratch.discard();
            EXPECT_FALSE(fileExists(scratch.path())) << "No removes the made file";
        } else {
            const std::string where = end.before + at + end.after;
            EXPECT_TRUE(scratch.error().size() >= where.size() &&
                        scratch.error().compare(scratch.error().size() - where.size(), where.size(), where) ==
                            0)
                << scratch.error();
            EXPECT_FALSE(fileExists(scratch.path()));
        }
        EXPECT_FALSE(fileExists(ScratchFile::pathFor(target)));
        EXPECT_FALSE(fileExists(target + ".velmora-swap")) << "nothing is left under the commit's own name";
    }
}

const Ending askedAbout{ScratchFile::Placed::NameTaken, "x.vlm", "", ""};
// The made file has gone from the name: the author's file goes back to it.
const Ending backAtItsName{ScratchFile::Placed::Failed, "x.vlm", "; it is at ", " again"};
const Ending kept{ScratchFile::Placed::Failed, "x.vlm.velmora-kept", "; it is kept as ", ""};
const Ending keptSecond{ScratchFile::Placed::Failed, "x.vlm.velmora-kept-2", "; it is kept as ", ""};

// Without a swap, a third file takes the name the author's file left.
INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileMeanwhile,
    ::testing::Values(Meanwhile{"PutBeforeTheCommit", true, false, false, askedAbout, askedAbout},
                      Meanwhile{"PutAfterTheLook", false, false, false, askedAbout, askedAbout},
                      Meanwhile{"MoveBackFails", false, true, false, backAtItsName, kept},
                      Meanwhile{"MoveBackFailsBesideAnEarlierKeptFile", false, true, true, backAtItsName,
                                keptSecond}),
    [](const ::testing::TestParamInfo<Meanwhile>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The made file begins as an output file does: a killed run's is swept.
const std::string madeBytes = vlmHead + "new bytes";

class ScratchFileKilled : public ScratchFileSeams<bool> {};

// Creates the scratch of `target` and writes the made file's bytes into it.
bool madeInto(ScratchFile& scratch) {
    std::FILE* f = scratch.create();
    return f && std::fwrite(madeBytes.data(), 1, madeBytes.size(), f) == madeBytes.size() &&
           std::fclose(f) == 0;
}

// The next open or make in the folder, of the same name.
void nextMakeIn(const TempDir& dir, const std::string& target) {
    ScratchFile::removeStale(dir.path());
    ScratchFile next(target);
    std::FILE* f = next.create();
    ASSERT_NE(f, nullptr) << next.error();
    std::fclose(f);
    next.discard();
}

// A file put at the name between the look and the swap, another copy's sweep
// once it has come out of the swap (or, without a swap, been moved aside),
// then the run is killed before it puts it back: the file lies whole under a
// name no sweep takes, and the next open or make in the folder leaves it
// there; so does the made file.
TEST_P(ScratchFileKilled, BetweenTheSwapAndTheSwapBackTheAuthorsFileIsKept) {
    const bool refused = GetParam();
    TempDir dir;
    const std::string target = dir.file("x.vlm");
    writeFile(target, "old");
    const std::optional<FileIdentity> answered = FileIdentity::of(target);
    ASSERT_TRUE(killedRun([&] {
        ScratchFile::refuseRenameFlags(refused);
        ScratchFile scratch(target);
        if (!madeInto(scratch))
            return false;
        int moves = 0;
        ScratchFile::beforeMoveAtTarget([&] {
            if (++moves == 1) {
                if (rename(target.c_str(), dir.file("moved.vlm").c_str()) != 0)
                    _exit(3);
                writeFile(target, authorsBytes);
                return;
            }
            ScratchFile::removeStale(dir.path());
            _exit(0);
        });
        scratch.commitOnly(answered);
        return false;
    }));

    nextMakeIn(dir, target);

    const std::vector<std::string> aside = namesStarting(dir, "x.vlm.velmora-aside-");
    ASSERT_EQ(aside.size(), refused ? 1u : 0u) << "a name of the run's own, only without a swap";
    const std::string kept = refused ? dir.file(aside[0]) : dir.file("x.vlm.velmora-swap");
    EXPECT_EQ(readFile(kept), authorsBytes) << "the author's file is whole";
    if (refused) {
        EXPECT_FALSE(fileExists(target)) << "the made file waited beside";
        EXPECT_EQ(readFile(dir.file("x.vlm.velmora-swap")), madeBytes);
    } else {
        EXPECT_EQ(readFile(target), madeBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchFileKilled, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithoutRenameFlags" : "WithRenameFlags";
                         });

// How a file other than the one answered for comes to the name.
struct Asked {
    const char* name;
    bool answerFirst;     // the commit is over a file answered for
    bool putAfterTheLook; // else there before the commit
    bool refused;
};

void PrintTo(const Asked& c, std::ostream* os) {
    *os << c.name;
}

class ScratchFileKilledWhileAsked : public ScratchFileSeams<Asked> {};

// The run is killed while the author is asked about a file found at the
// name; another copy's sweep and the next make in the folder then leave the
// made file whole under the commit's own name.
TEST_P(ScratchFileKilledWhileAsked, TheMadeFileIsKept) {
    const Asked& c = GetParam();
    TempDir dir;
    const std::string target = dir.file("x.vlm");
    std::optional<FileIdentity> answered;
    if (c.answerFirst) {
        writeFile(target, "old");
        answered = FileIdentity::of(target);
    }
    const auto putAuthorsFile = [&] {
        // The old file lives on elsewhere, so its inode is not given again.
        if (answered) {
            EXPECT_EQ(rename(target.c_str(), dir.file("moved.vlm").c_str()), 0);
        }
        writeFile(target, authorsBytes);
    };
    std::string waitsAt;
    ASSERT_TRUE(killedRun([&] {
        ScratchFile::refuseRenameFlags(c.refused);
        ScratchFile scratch(target);
        if (!madeInto(scratch))
            return false;
        if (!c.putAfterTheLook)
            putAuthorsFile();
        int moves = 0;
        ScratchFile::beforeMoveAtTarget([&] {
            if (++moves == 1 && c.putAfterTheLook)
                putAuthorsFile();
        });
        // Killed while the author is asked: the scratch object is never destroyed.
        if (scratch.commitOnly(answered) == ScratchFile::Placed::NameTaken &&
            scratch.path() == target + ".velmora-swap")
            _exit(0);
        return false;
    })) << "the made file did not wait under the commit's own name";

    nextMakeIn(dir, target);

    EXPECT_EQ(readFile(dir.file("x.vlm.velmora-swap")), madeBytes) << "the made file is whole";
    EXPECT_EQ(readFile(target), authorsBytes);
    EXPECT_TRUE(namesStarting(dir, "x.vlm.velmora-aside-").empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchFileKilledWhileAsked,
                         ::testing::Values(Asked{"NewFile", false, false, false},
                                           Asked{"NewFileWithoutRenameFlags", false, false, true},
                                           Asked{"AnotherFile", true, false, false},
                                           Asked{"AnotherFileWithoutRenameFlags", true, false, true},
                                           Asked{"PutAfterTheLook", true, true, false},
                                           Asked{"PutAfterTheLookWithoutRenameFlags", true, true, true}),
                         [](const ::testing::TestParamInfo<Asked>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// Without renameat2's flags the made file takes the commit's own name by a
// link, never over a file: not over one a killed make left waiting there, and
// not at all where links are refused too; then the commit fails and the file
// answered for stays at its name.
TEST(ScratchFileAside, NothingIsMovedOverAFileAndNothingWithoutLinks) {
    struct Aside {
        const char* name;
        bool linksRefused;
        ScratchFile::Placed placed;
        const char* target; // the bytes at the name afterwards
    };
    const Aside cases[] = {
        {"AnEarlierMadeFileWaiting", false, ScratchFile::Placed::Moved, "new bytes"},
        {"LinksRefusedToo", true, ScratchFile::Placed::Failed, "old"},
    };
    for (const Aside& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile::refuseRenameFlags(true);
        ScratchFile::refuseLinks(c.linksRefused);
        TempDir dir;
        const std::string target = dir.file("x.vlm");
        const std::string earlier = target + ".velmora-swap";
        // The made file a killed make left waiting.
        writeFile(earlier, madeBytes);
        const std::optional<FileIdentity> earlierFile = FileIdentity::of(earlier);
        ScratchFile scratch(target);
        ASSERT_TRUE(wroteNewBytes(scratch));
        writeFile(target, "old");
        const std::optional<FileIdentity> answered = FileIdentity::of(target);

        EXPECT_EQ(int(scratch.commitOnly(answered)), int(c.placed)) << scratch.error();
        ScratchFile::refuseRenameFlags(false);
        ScratchFile::refuseLinks(false);
        EXPECT_EQ(readFile(target), c.target);
        EXPECT_EQ(readFile(earlier), madeBytes) << "the earlier made file is kept";
        EXPECT_TRUE(FileIdentity::of(earlier) == earlierFile);
        EXPECT_FALSE(fileExists(earlier + "-2")) << "nothing is left under the commit's own name";
        EXPECT_TRUE(namesStarting(dir, "x.vlm.velmora-aside-").empty()) << "nothing is left aside";
        EXPECT_FALSE(fileExists(scratchOf(dir, "x.vlm")));
        if (c.placed == ScratchFile::Placed::Failed) {
            EXPECT_TRUE(FileIdentity::of(target) == answered) << "the file answered for stays at its name";
            EXPECT_EQ(scratch.error(), "cannot move " + scratchOf(dir, "x.vlm") + " to " + earlier + ": " +
                                           std::strerror(EPERM));
        }
    }
}

} // namespace

namespace {

// What becomes of the file answered for between the answer and the commit,
// one tick of the file system's clock after the answer.
struct Since {
    const char* name;
    // Does it to the target; may give `answered` what the file answered for
    // would have had (see RemovedAndWrittenAnew).
    std::function<void(const TempDir&, FileIdentity& answered)> meanwhile;
    ScratchFile::Placed placed;
    const char* target; // the bytes at the name after the commit
};

void PrintTo(const Since& c, std::ostream* os) {
    *os << c.name;
}

ino_t inodeAt(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ScratchFileAnsweredSince : public ScratchFileSeams<Since> {};

} // namespace

// A file is known by what it is now: the file answered for, rewritten in
// place or removed and written anew under its inode number since, is another
// file, kept and named for the next answer; left alone, it is replaced.
TEST_P(ScratchFileAnsweredSince, OnlyTheFileAsItWasAnsweredForIsReplaced) {
    const Since& c = GetParam();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "without renameat2's flags" : "with renameat2's flags");
        ScratchFile::refuseRenameFlags(refused);
        TempDir dir;
        const std::string target = dir.file("x.vlm");
        ScratchFile scratch(target);
        ASSERT_TRUE(wroteNewBytes(scratch));
        writeFile(target, "old");
        std::optional<FileIdentity> answered = FileIdentity::of(target);
        ASSERT_TRUE(answered);
        ASSERT_TRUE(testsupport::changeTimeTickedPast(target)) << "the file system's clock does not move";
        c.meanwhile(dir, *answered);

        EXPECT_EQ(int(scratch.commitOnly(answered)), int(c.placed)) << scratch.error();
        EXPECT_EQ(readFile(target), c.target);
        EXPECT_FALSE(fileExists(scratch.path() + ".old"));
        if (c.placed == ScratchFile::Placed::Moved) {
            EXPECT_FALSE(fileExists(scratch.path()));
            continue;
        }
        // Yes for the file found, as it is now, places the made file.
        ASSERT_TRUE(scratch.takenBy());
        EXPECT_TRUE(scratch.takenBy() == FileIdentity::of(target)) << "names the file found";
        EXPECT_EQ(readFile(scratch.path()), "new bytes");
        EXPECT_EQ(int(scratch.commitOnly(scratch.takenBy())), int(ScratchFile::Placed::Moved))
            << scratch.error();
        EXPECT_EQ(readFile(target), "new bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileAnsweredSince,
    ::testing::Values(Since{"RewrittenInPlace",
                            [](const TempDir& d, FileIdentity&) {
                                const ino_t before = inodeAt(d.file("x.vlm"));
                                EXPECT_TRUE(rewriteInPlace(d.file("x.vlm"), "the author's bytes"));
                                EXPECT_EQ(inodeAt(d.file("x.vlm")), before) << "the very file is written";
                            },
                            ScratchFile::Placed::NameTaken, "the author's bytes"},
                      Since{"RemovedAndWrittenAnew",
                            [](const TempDir& d, FileIdentity& answered) {
                                // The new file is to have the old one's inode number, as
                                // ext4 gives the lowest free one: a file made at the name
                                // with another number is moved aside, keeping that number
                                // taken, and the next one is tried. Where the file system
                                // gives it to none, the answer is taken as it would have
                                // been for the new file's number: the removed file's
                                // change time under that number.
                                const std::string target = d.file("x.vlm");
                                const ino_t old = inodeAt(target);
                                EXPECT_EQ(unlink(target.c_str()), 0);
                                for (int attempt = 0; attempt < 1000; ++attempt) {
                                    writeFile(target, "the author's bytes");
                                    if (inodeAt(target) == old)
                                        return;
                                    EXPECT_EQ(rename(target.c_str(),
                                                     d.file("aside-" + std::to_string(attempt)).c_str()),
                                              0);
                                }
                                writeFile(target, "the author's bytes");
                                answered.inode = inodeAt(target);
                            },
                            ScratchFile::Placed::NameTaken, "the author's bytes"},
                      Since{"RenamedOver",
                            [](const TempDir& d, FileIdentity&) {
                                writeFile(d.file("other"), "the author's bytes");
                                EXPECT_EQ(rename(d.file("other").c_str(), d.file("x.vlm").c_str()), 0);
                            },
                            ScratchFile::Placed::NameTaken, "the author's bytes"},
                      Since{"LeftAlone", [](const TempDir&, FileIdentity&) {}, ScratchFile::Placed::Moved,
                            "new bytes"}),
    [](const ::testing::TestParamInfo<Since>& i) { return std::string(i.param.name); });

namespace {

// What is done to the made file under the commit's own name, and when.
struct MovedAway {
    const char* name;
    bool refused;
    // Else while the author is asked, then answers No (discard), or Yes.
    bool beforeTheSwapBack;
    bool yes;
};

void PrintTo(const MovedAway& c, std::ostream* os) {
    *os << c.name;
}

class ScratchFileMovedAway : public ScratchFileSeams<MovedAway> {};

} // namespace

// Another program moves the made file away and puts a third file where it
// was: the file that then lies under the commit's own name is never taken
// for the made file, asked about, removed nor put at the name; it is kept,
// and the error says that the made file was moved away and where that file is.
TEST_P(ScratchFileMovedAway, TheFileInItsPlaceIsKept) {
    const MovedAway& c = GetParam();
    ScratchFile::refuseRenameFlags(c.refused);
    TempDir dir;
    const std::string target = dir.file("x.vlm"), own = target + ".velmora-swap";
    const std::string kept = target + ".velmora-kept";
    ScratchFile scratch(target);
    ASSERT_TRUE(wroteNewBytes(scratch));
    writeFile(target, "old");
    const std::optional<FileIdentity> answered = FileIdentity::of(target);
    const auto putThirdFile = [&](const std::string& at) {
        ASSERT_EQ(rename(at.c_str(), dir.file("taken.vlm").c_str()), 0);
        writeFile(at, "a third file");
    };
    int moves = 0;
    ScratchFile::beforeMoveAtTarget([&] {
        if (++moves == 1) {
            // The old file lives on elsewhere, so its inode is not given again.
            ASSERT_EQ(rename(target.c_str(), dir.file("moved.vlm").c_str()), 0);
            writeFile(target, authorsBytes);
        } else if (moves == 2 && c.beforeTheSwapBack) {
            putThirdFile(target);
        }
    });

    ScratchFile::Placed placed = scratch.commitOnly(answered);
    if (!c.beforeTheSwapBack) {
        ASSERT_EQ(int(placed), int(ScratchFile::Placed::NameTaken)) << scratch.error();
        putThirdFile(own);
        if (c.yes)
            placed = scratch.commitOnly(scratch.takenBy());
        else
            EXPECT_FALSE(scratch.discard()) << "No took the third file for the made file";
    }

    if (c.beforeTheSwapBack || c.yes) {
        EXPECT_EQ(int(placed), int(ScratchFile::Placed::Failed));
    }
    EXPECT_EQ(scratch.error(),
              "the made file was moved away from " + own + "; the file found there is kept as " + kept);
    EXPECT_EQ(readFile(kept), "a third file");
    EXPECT_EQ(readFile(target), authorsBytes) << "the author's file stays at its name";
    EXPECT_EQ(readFile(dir.file("taken.vlm")), "new bytes") << "the made file where it was moved";
    EXPECT_FALSE(fileExists(own));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileMovedAway,
    ::testing::Values(MovedAway{"BeforeTheSwapBack", false, true, false},
                      MovedAway{"WhileAskedThenNo", false, false, false},
                      MovedAway{"WhileAskedThenYes", false, false, true},
                      MovedAway{"WhileAskedThenNoWithoutRenameFlags", true, false, false},
                      MovedAway{"WhileAskedThenYesWithoutRenameFlags", true, false, true}),
    [](const ::testing::TestParamInfo<MovedAway>& i) { return std::string(i.param.name); });

namespace {

// What another program does to the name at one step of a commit over the
// file answered for.
enum class Change {
    RenamedOver, // another file renamed over the name
    Rewritten,   // the file at the name written in place, to another size
    // Written in place to the same size, with another modification time.
    RewrittenToTheSameSize,
};

struct Step {
    const char* name;
    bool refused;
    int step; // the commit's seam it runs at: 1 before the file at the name is moved
    Change change;
    bool answeredAside; // the file answered for was moved aside before the change
    bool yes;           // the answer about the file found then, else No
};

void PrintTo(const Step& c, std::ostream* os) {
    *os << c.name;
}

// Writes `bytes` into the file itself and sets its modification time a day
// before the one it had, whatever the file system's clock.
bool rewriteAtAnotherTime(const std::string& path, const std::string& bytes) {
    struct stat before {};
    if (stat(path.c_str(), &before) != 0 || !rewriteInPlace(path, bytes))
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec - 86400, before.st_mtim.tv_nsec}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

class ScratchFileChangedAtEachStep : public ScratchFileSeams<Step> {};

} // namespace

// A file renamed over the name, or the file answered for written in place,
// at any step of the commit after its look, is kept and asked about: never
// removed, and the made file waits under the commit's own name. The file
// answered for, where it was moved aside when the other came, is kept too,
// and the error says where, whatever the answer.
TEST_P(ScratchFileChangedAtEachStep, TheFileIsKeptAndAskedAbout) {
    const Step& c = GetParam();
    ScratchFile::refuseRenameFlags(c.refused);
    TempDir dir;
    const std::string target = dir.file("x.vlm"), own = target + ".velmora-swap";
    const std::string kept = target + ".velmora-kept";
    // As long as "old".
    const std::string found = c.change == Change::RewrittenToTheSameSize ? "OLD" : authorsBytes;
    ScratchFile scratch(target);
    ASSERT_TRUE(wroteNewBytes(scratch));
    writeFile(target, "old");
    const std::optional<FileIdentity> answered = FileIdentity::of(target);
    const ino_t answeredInode = inodeAt(target);
    ASSERT_TRUE(testsupport::changeTimeTickedPast(target)) << "the file system's clock does not move";
    bool done = false;
    int moves = 0;
    ScratchFile::beforeMoveAtTarget([&] {
        if (++moves != c.step)
            return;
        done = true;
        switch (c.change) {
        case Change::RenamedOver:
            writeFile(dir.file("other"), found);
            EXPECT_EQ(rename(dir.file("other").c_str(), target.c_str()), 0);
            break;
        case Change::Rewritten:
            EXPECT_TRUE(rewriteInPlace(target, found));
            break;
        case Change::RewrittenToTheSameSize:
            EXPECT_TRUE(rewriteAtAnotherTime(target, found));
            break;
        }
    });

    EXPECT_EQ(int(scratch.commitOnly(answered)), int(ScratchFile::Placed::NameTaken)) << scratch.error();
    ScratchFile::beforeMoveAtTarget({});
    ASSERT_TRUE(done) << "the commit has no such step";
    EXPECT_EQ(readFile(target), found) << "the file is kept at its name";
    EXPECT_TRUE(scratch.takenBy() == FileIdentity::of(target)) << "and asked about";
    EXPECT_EQ(scratch.path(), own);
    EXPECT_EQ(readFile(scratch.path()), "new bytes");
    EXPECT_TRUE(namesStarting(dir, "x.vlm.velmora-aside-").empty()) << "nothing is left aside";
    if (c.answeredAside) {
        EXPECT_EQ(readFile(kept), "old") << "the file answered for is kept";
        EXPECT_EQ(inodeAt(kept), answeredInode);
        EXPECT_EQ(scratch.error(), "the file answered for is not replaced: cannot move " + own + " to " +
                                       target + ": " + std::strerror(EEXIST) + "; it is kept as " + kept);
    } else {
        EXPECT_FALSE(fileExists(kept));
        EXPECT_EQ(scratch.error(), "");
    }
    if (c.yes) {
        EXPECT_EQ(int(scratch.commitOnly(scratch.takenBy())), int(ScratchFile::Placed::Moved))
            << scratch.error();
        EXPECT_EQ(readFile(target), "new bytes");
    } else {
        EXPECT_TRUE(scratch.discard()) << "No removes the made file";
        EXPECT_FALSE(fileExists(own));
        EXPECT_EQ(readFile(target), found);
    }
    if (c.answeredAside) {
        EXPECT_EQ(readFile(kept), "old") << "and stays kept";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScratchFileChangedAtEachStep,
    ::testing::Values(
        Step{"RewrittenBeforeTheSwap", false, 1, Change::Rewritten, false, true},
        Step{"RewrittenBeforeTheMoveAside", true, 1, Change::Rewritten, false, true},
        Step{"RewrittenToTheSameSizeBeforeTheSwap", false, 1, Change::RewrittenToTheSameSize, false, true},
        Step{"RewrittenToTheSameSizeBeforeTheMoveAside", true, 1, Change::RewrittenToTheSameSize, false,
             true},
        Step{"RenamedOverBeforeTheMoveAside", true, 1, Change::RenamedOver, false, true},
        Step{"RenamedOverAfterTheMoveAside", true, 2, Change::RenamedOver, true, true},
        Step{"RenamedOverAfterTheMoveAsideThenNo", true, 2, Change::RenamedOver, true, false},
        Step{"RenamedOverBeforeTheMadeFileIsLinkedIn", true, 3, Change::RenamedOver, true, true}),
    [](const ::testing::TestParamInfo<Step>& i) { return std::string(i.param.name); });
