#include "store/ScratchFile.h"
#include "support/ChangeTimeTick.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        // for the answer. Yes for that file places it.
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

// A file put at the name between the look and the swap, another copy's sweep
// once it has come out of the swap, then the run is killed before it puts it
// back: the file lies whole under a name no sweep takes, and the next open or
// make in the folder leaves it there.
TEST_P(ScratchFileKilled, BetweenTheSwapAndTheSwapBackTheAuthorsFileIsKept) {
    const bool refused = GetParam();
    TempDir dir;
    const std::string target = dir.file("x.vlm");
    writeFile(target, "old");
    const std::optional<FileIdentity> answered = FileIdentity::of(target);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        // The run that is killed: nothing of it is cleaned up.
        ScratchFile::refuseRenameFlags(refused);
        ScratchFile scratch(target);
        std::FILE* f = scratch.create();
        if (!f || std::fwrite(madeBytes.data(), 1, madeBytes.size(), f) != madeBytes.size() ||
            std::fclose(f) != 0)
            _exit(2);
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
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run was not stopped between the moves";

    // The next open or make in the folder, of the same name.
    ScratchFile::removeStale(dir.path());
    ScratchFile next(target);
    std::FILE* f = next.create();
    ASSERT_NE(f, nullptr) << next.error();
    std::fclose(f);
    next.discard();

    const std::string kept = refused ? dir.file("x.vlm.velmora-part.old") : dir.file("x.vlm.velmora-swap");
    EXPECT_EQ(readFile(kept), authorsBytes) << "the author's file is whole";
    if (refused) {
        EXPECT_FALSE(fileExists(target)) << "the made file waited beside";
    } else {
        EXPECT_EQ(readFile(target), madeBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchFileKilled, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithoutRenameFlags" : "WithRenameFlags";
                         });

} // namespace

namespace {

// Without renameat2's flags the file answered for is moved aside, never over
// a file: not over one a killed make left aside, and not at all where links
// are refused too; then the commit fails and the file stays at its name.
TEST(ScratchFileAside, NothingIsMovedOverAFileAndNothingWithoutAFreeName) {
    struct Aside {
        const char* name;
        bool linksRefused;
        ScratchFile::Placed placed;
        const char* target; // the bytes at the name afterwards
    };
    const Aside cases[] = {
        {"AnEarlierFileAside", false, ScratchFile::Placed::Moved, "new bytes"},
        {"LinksRefusedToo", true, ScratchFile::Placed::Failed, "old"},
    };
    for (const Aside& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile::refuseRenameFlags(true);
        ScratchFile::refuseLinks(c.linksRefused);
        TempDir dir;
        const std::string target = dir.file("x.vlm");
        const std::string aside = ScratchFile::pathFor(target) + ".old";
        // The author's file a killed make left aside.
        writeFile(aside, authorsBytes);
        const std::optional<FileIdentity> earlier = FileIdentity::of(aside);
        ScratchFile scratch(target);
        ASSERT_TRUE(wroteNewBytes(scratch));
        writeFile(target, "old");
        const std::optional<FileIdentity> answered = FileIdentity::of(target);

        EXPECT_EQ(int(scratch.commitOnly(answered)), int(c.placed)) << scratch.error();
        ScratchFile::refuseRenameFlags(false);
        ScratchFile::refuseLinks(false);
        EXPECT_EQ(readFile(target), c.target);
        EXPECT_EQ(readFile(aside), authorsBytes) << "the file aside is kept";
        EXPECT_TRUE(FileIdentity::of(aside) == earlier);
        EXPECT_FALSE(fileExists(aside + "-2")) << "nothing else is left aside";
        EXPECT_FALSE(fileExists(scratch.path()));
        if (c.placed == ScratchFile::Placed::Failed) {
            EXPECT_TRUE(FileIdentity::of(target) == answered) << "the file answered for stays at its name";
            EXPECT_EQ(scratch.error(),
                      "cannot move " + target + " aside to " + aside + ": " + std::strerror(EPERM));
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
