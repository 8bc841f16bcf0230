// The data folder's link, the lock that needs no lock service: what a link
// already at its name says decides whether this copy takes the folder, with
// the machine, the boot, the flock held, the file system and the process
// looked at given to it. A link is taken over only from a copy surely gone,
// by moving it aside, one takeover at a time; a link moved by mistake goes
// back, and a copy removes only its own link.
#include "app/DataFolderLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <linux/magic.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::linkTargetAt;
using testsupport::TempDir;
using Copy = DataFolderLink::Copy;
using Look = DataFolderLink::Look;
using Found = DataFolderLink::Look::Found;
using State = DataFolderLink::State;

namespace {

const Copy kThisCopy{"m-here", "b-now", "4026531836", 100, 5000, "here", ""};
const Copy kOther{"m-here", "b-now", "4026531836", 200, 7000, "here", ""};
// The lock file whose flock a copy holds.
const char kLockFile[] = "2049.131074";

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

class DataFolderLinkTest : public ::testing::Test {
  protected:
    TempDir folder;
    std::string link() const { return DataFolderLink::pathIn(folder.path()); }
    int looks = 0;

    // This copy's system: `self`, a look at process 200 finding `found`, and
    // the folder on a file system of the type `fileSystem`.
    DataFolderLink::System system(const Copy& self, std::optional<Look> found,
                                  long fileSystem = EXT4_SUPER_MAGIC) {
        DataFolderLink::System s = system(self, [this, found](long pid) {
            EXPECT_EQ(pid, 200);
            return found.value_or(Look{Found::Runs, 1, ""});
        });
        s.fileSystem = [this, fileSystem](const std::string& at) {
            EXPECT_EQ(at, folder.path());
            return fileSystem;
        };
        return s;
    }
    DataFolderLink::System system(const Copy& self, std::function<Look(long)> look) {
        DataFolderLink::System s;
        s.self = self;
        s.look = [this, look](long pid) {
            ++looks;
            return look(pid);
        };
        s.makeLink = [](const std::string& target, const std::string& path) {
            return symlink(target.c_str(), path.c_str());
        };
        return s;
    }
};

enum class Ends { TakesOver, RefusedNamingTheLink };

struct Row {
    const char* name;
    std::function<void(Copy& self, Copy& there)> shape; // from kThisCopy and kOther
    std::optional<Look> look;                           // none: no look is to be made
    Ends ends;
    const char* said = "";              // in what the link says of its holder
    long fileSystem = EXT4_SUPER_MAGIC; // the folder's
};

TEST_F(DataFolderLinkTest, TheLinkThereDecides) {
    const auto as = [](auto f) { return std::function<void(Copy&, Copy&)>(f); };
    const auto none = as([](Copy&, Copy&) {});
    const auto otherNamespace = [](Copy& c) { c.pidNamespace = "4026532001"; };
    const auto otherBoot = as([](Copy&, Copy& c) { c.bootId = "b-before"; });
    const auto bothFlocked = [](Copy& self, Copy& c) { self.flock = c.flock = kLockFile; };
    const Row rows[] = {
        {"a live process of this machine", none, Look{Found::Runs, 7000, "sleep"}, Ends::RefusedNamingTheLink,
         "names process 200 (sleep) on here, which is running; if it is no copy of velmora, remove the "
         "link."},
        {"a live process whose copy held the flock this copy holds", as(bothFlocked), std::nullopt,
         Ends::TakesOver},
        {"a live process whose copy ran on the link alone, this copy holding the flock",
         as([](Copy& self, Copy&) { self.flock = kLockFile; }), Look{Found::Runs, 7000, ""},
         Ends::RefusedNamingTheLink, "names process 200 on here, which is running"},
        {"another pid namespace whose copy held the flock this copy holds", as([&](Copy& self, Copy& c) {
             bothFlocked(self, c);
             otherNamespace(c);
         }),
         std::nullopt, Ends::TakesOver},
        {"another machine id on this kernel, its copy holding the flock this copy holds",
         as([&](Copy& self, Copy& c) {
             bothFlocked(self, c);
             c.machineId = "m-container";
         }),
         std::nullopt, Ends::TakesOver},
        {"another pid namespace whose copy held the flock, this copy on the link alone",
         as([&](Copy&, Copy& c) {
             c.flock = kLockFile;
             otherNamespace(c);
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "cannot be looked at"},
        {"another pid namespace whose copy ran on the link alone, this copy holding the flock",
         as([&](Copy& self, Copy& c) {
             self.flock = kLockFile;
             otherNamespace(c);
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "cannot be looked at"},
        {"another pid namespace whose copy held the flock of another lock file", as([&](Copy& self, Copy& c) {
             self.flock = kLockFile;
             c.flock = "2049.131075";
             otherNamespace(c);
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "cannot be looked at"},
        {"a process that has ended", none, Look{Found::Gone, 0, ""}, Ends::TakesOver},
        {"a process id used again", none, Look{Found::Runs, 7001, ""}, Ends::TakesOver},
        {"a process that cannot be looked at (EPERM, a hidden /proc)", none, Look{Found::CannotLook, 0, ""},
         Ends::RefusedNamingTheLink, "names process 200 on here, which cannot be looked at"},
        {"a process of another pid namespace", as([&](Copy&, Copy& c) { otherNamespace(c); }), std::nullopt,
         Ends::RefusedNamingTheLink, "cannot be looked at"},
        {"a process whose pid namespace was not known", as([](Copy&, Copy& c) { c.pidNamespace.clear(); }),
         std::nullopt, Ends::RefusedNamingTheLink, "cannot be looked at"},
        {"a copy of this one without a pid namespace known",
         as([](Copy& self, Copy&) { self.pidNamespace.clear(); }), std::nullopt, Ends::RefusedNamingTheLink,
         "cannot be looked at"},
        {"another machine", as([](Copy&, Copy& c) {
             c.machineId = "m-there";
             c.hostName = "there";
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "says that a copy of velmora runs on there (process 200)"},
        {"another machine of the same host name", as([](Copy&, Copy& c) { c.machineId = "m-there"; }),
         std::nullopt, Ends::RefusedNamingTheLink, "runs on here"},
        {"this machine, started again since, on a local file system", otherBoot, std::nullopt,
         Ends::TakesOver},
        {"this machine, started again since, on tmpfs", otherBoot, std::nullopt, Ends::TakesOver, "",
         TMPFS_MAGIC},
        {"another boot of this machine id on a network file system", otherBoot, std::nullopt,
         Ends::RefusedNamingTheLink,
         "names process 200 on here of an earlier boot, or of another machine with this one's machine id",
         NFS_SUPER_MAGIC},
        {"another boot of this machine id on FUSE", otherBoot, std::nullopt, Ends::RefusedNamingTheLink,
         "of an earlier boot", FUSE_SUPER_MAGIC},
        {"another boot of this machine id where the file system is not known", otherBoot, std::nullopt,
         Ends::RefusedNamingTheLink, "of an earlier boot", 0},
        {"another boot on a network file system, both copies holding one lock file's flock",
         as([&](Copy& self, Copy& c) {
             bothFlocked(self, c);
             c.bootId = "b-before";
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "of an earlier boot", NFS_SUPER_MAGIC},
        {"no machine id: an ended process of this host and boot", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
         }),
         Look{Found::Gone, 0, ""}, Ends::TakesOver},
        {"no machine id: a live process of this host and boot", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
         }),
         Look{Found::Runs, 7000, ""}, Ends::RefusedNamingTheLink,
         "names process 200 on here, which is running"},
        {"no machine id: another host", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
             c.hostName = "there";
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "runs on there"},
        {"no machine id: this host name, another boot", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
             c.bootId = "b-before";
         }),
         std::nullopt, Ends::RefusedNamingTheLink, "runs on here"},
        {"a link made with a machine id, this copy without",
         as([](Copy& self, Copy&) { self.machineId.clear(); }), std::nullopt, Ends::RefusedNamingTheLink,
         "runs on here"},
        {"this copy's own link", as([](Copy& self, Copy& c) { c = self; }), std::nullopt, Ends::TakesOver},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Copy self = kThisCopy, there = kOther;
        row.shape(self, there);
        unlink(link().c_str());
        ASSERT_EQ(symlink(there.target().c_str(), link().c_str()), 0);
        looks = 0;
        {
            DataFolderLink taken(folder.path(), system(self, row.look, row.fileSystem));
            EXPECT_EQ(looks, row.look ? 1 : 0);
            if (row.ends == Ends::TakesOver) {
                EXPECT_EQ(taken.state(), State::Held);
                EXPECT_EQ(linkTargetAt(link()), self.target());
                EXPECT_EQ(taken.holder(), "");
            } else {
                EXPECT_EQ(taken.state(), State::HeldElsewhere);
                EXPECT_EQ(linkTargetAt(link()), there.target()) << "the link there was changed";
                EXPECT_NE(taken.holder().find("The link " + link() + " "), std::string::npos)
                    << taken.holder();
                EXPECT_NE(taken.holder().find(row.said), std::string::npos) << taken.holder();
                EXPECT_NE(taken.holder().find("remove the link"), std::string::npos) << taken.holder();
            }
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{".velmora.running"})
                << "a link moved aside was left";
        }
        if (row.ends == Ends::TakesOver)
            EXPECT_FALSE(linkTargetAt(link()).has_value()) << "the link stays after this copy";
        else
            EXPECT_EQ(linkTargetAt(link()), there.target()) << "another's link went with this copy";
    }
}

TEST_F(DataFolderLinkTest, AtAFreeNameTheLinkIsMadeAndGoesWithTheCopy) {
    {
        DataFolderLink taken(folder.path(), system(kThisCopy, std::nullopt));
        EXPECT_EQ(taken.state(), State::Held);
        EXPECT_EQ(linkTargetAt(link()), kThisCopy.target());
        EXPECT_EQ(looks, 0);
    }
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// Where no link can be made, the link cannot be had: that is said.
TEST_F(DataFolderLinkTest, WhereNoLinkCanBeMadeItIsUnavailable) {
    DataFolderLink::System s = system(kThisCopy, std::nullopt);
    s.makeLink = [](const std::string&, const std::string&) {
        errno = EPERM;
        return -1;
    };
    DataFolderLink taken(folder.path(), s);
    EXPECT_EQ(taken.state(), State::Unavailable);
    EXPECT_EQ(taken.why(), "cannot make the link " + link() + ": " + std::strerror(EPERM));
}

// Anything but a symbolic link at the link's name (what a tool that keeps no
// links leaves) names no copy: the start is refused with the path named,
// whether this copy holds the flock or not, and nothing there is touched.
TEST_F(DataFolderLinkTest, AnythingButALinkAtItsNameRefuses) {
    struct Thing {
        const char* name;
        std::function<int(const std::string&)> make;
    };
    const Thing things[] = {
        {"a file", [](const std::string& at) { return testsupport::writeFile(at, "a file"), 0; }},
        {"a folder", [](const std::string& at) { return mkdir(at.c_str(), 0755); }},
        {"a FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0644); }},
    };
    for (const Thing& thing : things)
        for (const char* flock : {"", kLockFile}) {
            SCOPED_TRACE(std::string(thing.name) + (*flock ? ", the flock held" : ", on the link alone"));
            ASSERT_EQ(thing.make(link()), 0);
            struct stat before {};
            ASSERT_EQ(lstat(link().c_str(), &before), 0);
            Copy self = kThisCopy;
            self.flock = flock;
            {
                DataFolderLink taken(folder.path(), system(self, std::nullopt));
                EXPECT_EQ(taken.state(), State::HeldElsewhere);
                EXPECT_EQ(taken.holder(), link() + " is not a symbolic link, so it names no copy of velmora; "
                                                   "once none runs for this folder, remove it.");
                EXPECT_EQ(looks, 0);
            }
            struct stat after {};
            ASSERT_EQ(lstat(link().c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{".velmora.running"});
            ASSERT_EQ(S_ISDIR(after.st_mode) ? rmdir(link().c_str()) : unlink(link().c_str()), 0);
        }
}

// Between the look under the takeover lock that found the stale link still
// there and its move, the author removed it and another copy made its own:
// that link, moved by mistake, goes back, and this copy is refused by it.
TEST_F(DataFolderLinkTest, ALinkMovedByMistakeGoesBack) {
    Copy newer = kOther;
    newer.startTime = 7001; // the process that runs as 200 now
    ASSERT_EQ(symlink(kOther.target().c_str(), link().c_str()), 0);
    DataFolderLink::System s = system(kThisCopy, Look{Found::Runs, 7001, ""});
    s.underTakeOver = [&] {
        ASSERT_EQ(unlink(link().c_str()), 0);
        ASSERT_EQ(symlink(newer.target().c_str(), link().c_str()), 0);
    };
    {
        DataFolderLink taken(folder.path(), s);
        EXPECT_EQ(taken.state(), State::HeldElsewhere);
        EXPECT_EQ(linkTargetAt(link()), newer.target());
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{".velmora.running"});
    }
    EXPECT_EQ(linkTargetAt(link()), newer.target());
}

// Copies 300 and 400, and what a look at a process finds: 200 has ended.
const Copy kCopyA{"m-here", "b-now", "4026531836", 300, 9000, "here", ""};
const Copy kCopyC{"m-here", "b-now", "4026531836", 400, 9500, "here", ""};

Look lookAtCopies(long pid) {
    for (const Copy& c : {kThisCopy, kCopyA, kCopyC})
        if (c.pid == pid)
            return {Found::Runs, c.startTime, ""};
    return {Found::Gone, 0, ""};
}

int holding(std::initializer_list<const DataFolderLink*> copies) {
    int n = 0;
    for (const DataFolderLink* c : copies)
        n += c && c->state() == State::Held;
    return n;
}

// Two starts take a stale link over at once: this one, B, judged it stale,
// then copy A starts; a third, C, starts as soon as the name is free. A that
// starts before B's look under the takeover lock takes the link over and
// runs: B finds A's link there and leaves it. A that starts after that look,
// before B's move, finds the takeover lock held and is refused: B takes the
// link over. Never two copies hold the folder.
TEST_F(DataFolderLinkTest, TwoTakeoversAtOnceLeaveOneCopyHolding) {
    struct Race {
        const char* name;
        bool underTheLock; // A starts after B's look under the takeover lock
        const Copy& holds;
        const char* bSays; // what refuses B, if it is refused
        const char* aSays; // what refuses A, if it is refused
    };
    const Race races[] = {
        {"A starts before B's look under the takeover lock", false, kCopyA,
         "names process 300 on here, which is running", ""},
        {"A starts between B's look under the takeover lock and its move", true, kThisCopy, "",
         "is being taken over by another start of velmora"},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        unlink(link().c_str());
        ASSERT_EQ(symlink(kOther.target().c_str(), link().c_str()), 0);
        std::unique_ptr<DataFolderLink> a, c;
        const auto startA = [&] {
            a = std::make_unique<DataFolderLink>(folder.path(), system(kCopyA, lookAtCopies));
        };
        const auto startC = [&] {
            if (!c)
                c = std::make_unique<DataFolderLink>(folder.path(), system(kCopyC, lookAtCopies));
        };
        DataFolderLink::System s = system(kThisCopy, lookAtCopies);
        (race.underTheLock ? s.underTakeOver : s.beforeTakeOver) = startA;
        // A link put back that this copy moved by mistake: the name is free until then.
        s.makeLink = [&, make = s.makeLink](const std::string& target, const std::string& path) {
            if (target != kThisCopy.target())
                startC();
            return make(target, path);
        };
        {
            DataFolderLink b(folder.path(), s);
            startC();
            ASSERT_TRUE(a);
            EXPECT_EQ(holding({a.get(), &b, c.get()}), 1);
            EXPECT_EQ(linkTargetAt(link()), race.holds.target());
            EXPECT_EQ(a->state(), &race.holds == &kCopyA ? State::Held : State::HeldElsewhere);
            EXPECT_EQ(b.state(), &race.holds == &kThisCopy ? State::Held : State::HeldElsewhere);
            EXPECT_NE(b.holder().find(race.bSays), std::string::npos) << b.holder();
            EXPECT_NE(a->holder().find(race.aSays), std::string::npos) << a->holder();
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{".velmora.running"});
            // The refused copies end first.
            c.reset();
            if (&race.holds != &kCopyA)
                a.reset();
            EXPECT_EQ(linkTargetAt(link()), race.holds.target()) << "a refused copy removed the link";
        }
        if (a) { // B ended refused
            EXPECT_EQ(linkTargetAt(link()), kCopyA.target()) << "a refused copy removed the link";
        }
        a.reset();
        EXPECT_FALSE(linkTargetAt(link()).has_value()) << "the link stays after its copy";
    }
}

// A takeover folder at its name: another start's takeover going on, or one a
// start left when it was killed. The start is refused with the folder named,
// the link left as it is.
TEST_F(DataFolderLinkTest, ATakeoverFolderThereRefusesTheStartNamingIt) {
    const std::string taking = DataFolderLink::takeOverPathIn(folder.path());
    const std::string refusal =
        "The link " + link() + " is being taken over by another start of velmora, or " + taking +
        " was left by one that was stopped; once none starts for this folder, remove " + taking + ".";
    ASSERT_EQ(symlink(kOther.target().c_str(), link().c_str()), 0);
    ASSERT_EQ(mkdir(taking.c_str(), 0700), 0);
    {
        SCOPED_TRACE("left by a start that was killed");
        DataFolderLink taken(folder.path(), system(kThisCopy, lookAtCopies));
        EXPECT_EQ(taken.state(), State::HeldElsewhere);
        EXPECT_EQ(taken.holder(), refusal);
        EXPECT_EQ(linkTargetAt(link()), kOther.target());
        EXPECT_EQ(namesIn(folder.path()),
                  (std::set<std::string>{".velmora.running", ".velmora.running.taking"}));
    }
    ASSERT_EQ(rmdir(taking.c_str()), 0);
    {
        SCOPED_TRACE("made by a takeover going on");
        std::unique_ptr<DataFolderLink> a;
        DataFolderLink::System s = system(kThisCopy, lookAtCopies);
        s.underTakeOver = [&] {
            a = std::make_unique<DataFolderLink>(folder.path(), system(kCopyA, lookAtCopies));
        };
        DataFolderLink b(folder.path(), s);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->state(), State::HeldElsewhere);
        EXPECT_EQ(a->holder(), refusal);
        EXPECT_EQ(b.state(), State::Held);
        EXPECT_EQ(linkTargetAt(link()), kThisCopy.target());
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{".velmora.running"});
    }
}

// A copy whose link another took over (its own removed by hand, say) leaves
// that one at its end; the end of a process that skips destructors removes
// its own, and the end of a child of it does not.
TEST_F(DataFolderLinkTest, ACopyRemovesOnlyItsOwnLink) {
    {
        DataFolderLink taken(folder.path(), system(kThisCopy, std::nullopt));
        ASSERT_EQ(taken.state(), State::Held);
        ASSERT_EQ(unlink(link().c_str()), 0);
        ASSERT_EQ(symlink(kOther.target().c_str(), link().c_str()), 0);
    }
    EXPECT_EQ(linkTargetAt(link()), kOther.target());
    ASSERT_EQ(unlink(link().c_str()), 0);

    DataFolderLink taken(folder.path(), system(kThisCopy, std::nullopt));
    ASSERT_EQ(taken.state(), State::Held);
    // A child of the copy ending: the copy still runs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLink::letGoOfHeld();
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(linkTargetAt(link()), kThisCopy.target()) << "a child's end removed the copy's link";
    DataFolderLink::letGoOfHeld();
    EXPECT_FALSE(linkTargetAt(link()).has_value());
    DataFolderLink again(folder.path(), system(kOther, std::nullopt));
    EXPECT_EQ(again.state(), State::Held) << "the link let go of is still held";
}

// The look at a process of this machine, through /proc: this process runs
// with the start time its link gives; a child that has ended is gone,
// waited for or not.
TEST(DataFolderLinkLook, TellsARunningProcessFromAnEndedOne) {
    const DataFolderLink::System real = DataFolderLink::System::real();
    ASSERT_EQ(real.self.pid, long(getpid()));
    ASSERT_FALSE(real.self.bootId.empty()) << "no boot id in /proc";
    ASSERT_FALSE(real.self.pidNamespace.empty()) << "no pid namespace in /proc";
    const Look self = real.look(real.self.pid);
    EXPECT_EQ(self.found, Found::Runs);
    EXPECT_EQ(self.startTime, real.self.startTime);
    EXPECT_EQ(Copy::fromTarget(real.self.target())->target(), real.self.target());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    // Ended, not waited for.
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(real.look(child).found, Found::Gone) << "an ended process not waited for";
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(real.look(child).found, Found::Gone);
}

// A link written by an earlier release has no lock file field: it is read as
// a copy that ran on the link alone. A target short of a field names no copy.
TEST(DataFolderLinkTarget, AnEarlierReleasesLinkIsACopyOnTheLinkAlone) {
    const auto earlier = Copy::fromTarget("m-here:b-now:4026531836:200:7000:here");
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->pid, 200);
    EXPECT_EQ(earlier->startTime, 7000ull);
    EXPECT_EQ(earlier->hostName, "here");
    EXPECT_TRUE(earlier->flock.empty());
    EXPECT_FALSE(Copy::fromTarget("m-here:b-now:4026531836:200").has_value());
    EXPECT_FALSE(Copy::fromTarget("m-here:b-now:4026531836:200:7000:12x.3:here").has_value());
}

} // namespace
