// The data folder's link, the lock that needs no lock service: what a link
// already at its name says decides whether this copy takes the folder, with
// the machine, the boot and the process looked at given to it. A link is
// taken over only from a process surely gone, by moving it aside; a link
// moved by mistake goes back, and a copy removes only its own link.
#include "app/DataFolderLink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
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

const Copy kThisCopy{"m-here", "b-now", "4026531836", 100, 5000, "here"};
const Copy kOther{"m-here", "b-now", "4026531836", 200, 7000, "here"};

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

    // This copy's system: `self`, and a look at process 200 finding `found`.
    DataFolderLink::System system(const Copy& self, std::optional<Look> found) {
        DataFolderLink::System s;
        s.self = self;
        s.look = [this, found](long pid) {
            ++looks;
            EXPECT_EQ(pid, 200);
            return found.value_or(Look{Found::Runs, 1});
        };
        s.makeLink = [](const std::string& target, const std::string& path) {
            return symlink(target.c_str(), path.c_str());
        };
        return s;
    }
};

enum class Ends { TakesOver, Refused, RefusedNamingTheLink };

struct Row {
    const char* name;
    std::function<void(Copy& self, Copy& there)> shape; // from kThisCopy and kOther
    std::optional<Look> look;                           // none: no look is to be made
    Ends ends;
    const char* said = ""; // in what the link says of its holder
};

TEST_F(DataFolderLinkTest, TheLinkThereDecides) {
    const auto as = [](auto f) { return std::function<void(Copy&, Copy&)>(f); };
    const auto none = as([](Copy&, Copy&) {});
    const Row rows[] = {
        {"a live process of this machine", none, Look{Found::Runs, 7000}, Ends::Refused},
        {"a process that has ended", none, Look{Found::Gone, 0}, Ends::TakesOver},
        {"a process id used again", none, Look{Found::Runs, 7001}, Ends::TakesOver},
        {"a process that cannot be looked at (EPERM, a hidden /proc)", none, Look{Found::CannotLook, 0},
         Ends::RefusedNamingTheLink, "names process 200 on here, which cannot be looked at"},
        {"a process of another pid namespace", as([](Copy&, Copy& c) { c.pidNamespace = "4026532001"; }),
         std::nullopt, Ends::RefusedNamingTheLink, "cannot be looked at"},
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
        {"this machine, started again since", as([](Copy&, Copy& c) { c.bootId = "b-before"; }), std::nullopt,
         Ends::TakesOver},
        {"no machine id: an ended process of this host and boot", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
         }),
         Look{Found::Gone, 0}, Ends::TakesOver},
        {"no machine id: a live process of this host and boot", as([](Copy& self, Copy& c) {
             self.machineId.clear();
             c.machineId.clear();
         }),
         Look{Found::Runs, 7000}, Ends::Refused},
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
            DataFolderLink taken(folder.path(), system(self, row.look));
            EXPECT_EQ(looks, row.look ? 1 : 0);
            if (row.ends == Ends::TakesOver) {
                EXPECT_EQ(taken.state(), State::Held);
                EXPECT_EQ(linkTargetAt(link()), self.target());
                EXPECT_EQ(taken.holder(), "");
            } else {
                EXPECT_EQ(taken.state(), State::HeldElsewhere);
                EXPECT_EQ(linkTargetAt(link()), there.target()) << "the link there was changed";
                if (row.ends == Ends::Refused) {
                    EXPECT_EQ(taken.holder(), "");
                } else {
                    EXPECT_NE(taken.holder().find("The link " + link() + " "), std::string::npos)
                        << taken.holder();
                    EXPECT_NE(taken.holder().find(row.said), std::string::npos) << taken.holder();
                    EXPECT_NE(taken.holder().find("remove the link"), std::string::npos) << taken.holder();
                }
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

// Where no link can be made, or something else lies at its name, the link
// cannot be had: that is said, and nothing there is touched.
TEST_F(DataFolderLinkTest, WhereNoLinkCanBeMadeItIsUnavailable) {
    {
        DataFolderLink::System s = system(kThisCopy, std::nullopt);
        s.makeLink = [](const std::string&, const std::string&) {
            errno = EPERM;
            return -1;
        };
        DataFolderLink taken(folder.path(), s);
        EXPECT_EQ(taken.state(), State::Unavailable);
        EXPECT_EQ(taken.why(), "cannot make the link " + link() + ": " + std::strerror(EPERM));
    }
    testsupport::writeFile(link(), "a file");
    {
        DataFolderLink taken(folder.path(), system(kThisCopy, std::nullopt));
        EXPECT_EQ(taken.state(), State::Unavailable);
        EXPECT_EQ(taken.why(), link() + " is not a symbolic link");
    }
    EXPECT_EQ(testsupport::readFile(link()), "a file");
}

// Between the look that found a link stale and its move, another copy took
// it over and made its own: that link, moved by mistake, goes back, and this
// copy is refused by it.
TEST_F(DataFolderLinkTest, ALinkMovedByMistakeGoesBack) {
    Copy newer = kOther;
    newer.startTime = 7001; // the process that runs as 200 now
    ASSERT_EQ(symlink(kOther.target().c_str(), link().c_str()), 0);
    DataFolderLink::System s = system(kThisCopy, Look{Found::Runs, 7001});
    s.beforeTakeOver = [&] {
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

} // namespace
