// A start without the threads the program needs. The program runs in a user
// namespace of its own, where the task limit counts only the processes in
// it (outside, it counts every thread of the user's processes). Root ignores
// the limit: run by root, the program runs under a numeric user id that no
// account uses. The limits come from what the program runs on this machine,
// measured in a start without a limit:
//   one task: it ends at once with its line on standard error;
//   room for the toolkit's threads and fewer paint threads than its pool:
//   its main window shows and answers Ctrl+Q;
//   the same with its data folder held by another copy: its box answers.
// It never hangs. Where user namespaces cannot be made, the test is skipped.
#include "SpareUser.h"
#include "WindowsOfProcess.h"
#include "app/DataFolderLock.h"
#include "store/DatRecords.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

// Threads the toolkit starts by itself once windows show, for which the
// program keeps room at its start.
constexpr int kToolkitThreads = 2;

// The threads of process `pid`: all of them, and those of the toolkit's pool.
struct Threads {
    int all = 0;
    int pooled = 0;
};

Threads threadsOf(pid_t pid) {
    Threads t;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return t;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/comm");
        std::string name;
        std::getline(in, name);
        ++t.all;
        t.pooled += name == "Thread (pooled)";
    }
    closedir(dir);
    return t;
}

// A copy of the program and of its own library in `folder`, where a user of
// its own reaches them whatever folders above the build tree are closed to
// it; the library is found through LD_LIBRARY_PATH. False when a copy failed.
bool copyProgramTo(const std::string& folder) {
    const std::string program = folder + "/velmora";
    int status = -1;
    runCommand("cp " + velmoraBinary() + " " + program, &status);
    if (status != 0)
        return false;
    // The program's own libraries: those the loader finds outside the system's folders.
    const std::string libraries =
        runCommand("ldd " + velmoraBinary() + " | awk '$3 ~ /^\\// && $3 !~ /^\\/(usr\\/)?lib/ {print $3}'");
    std::string list = trim(libraries);
    std::replace(list.begin(), list.end(), '\n', ' ');
    runCommand("cp " + (list.empty() ? std::string("/nonexistent") : list) + " " + folder + " 2>/dev/null",
               &status);
    return status == 0 && !libraries.empty();
}

enum class Shows { Line, MainWindow, Box };

// What a start showed: the box's or the main window's id, or neither when
// it ended (or hung: it runs on).
struct Seen {
    std::string box, main;
};

class StartWithoutThreads : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        m_id = geteuid();
        m_gid = getegid();
        if (m_id == 0) {
            const auto id = spareUserId();
            ASSERT_TRUE(id) << "no user id from 47000 to 65000 is free of accounts and processes";
            m_id = *id;
            m_gid = gid_t(*id);
            m_asUser = asUserId(m_id);
        }
        const std::string asUser = commandLine(m_asUser);
        m_asUser.insert(m_asUser.end(), {"/usr/bin/unshare", "--user", "--map-current-user"});
        // Where a kernel or security setting keeps the user from making a
        // user namespace, the task limit cannot be given to the program alone.
        int ran = -1;
        const std::string refused = trim(runCommand(commandLine(m_asUser) + " true 2>&1", &ran));
        if (ran != 0) {
            runCommand(asUser + " true", &ran);
            ASSERT_EQ(ran, 0) << "the user id " << m_id << " cannot run a program";
            GTEST_SKIP() << "user namespaces cannot be made here (unshare --user: " << refused << ")";
        }
        chmod(m_root.path().c_str(), 0755);
        m_bin = m_root.file("bin");
        ASSERT_EQ(mkdir(m_bin.c_str(), 0755), 0);
        ASSERT_TRUE(copyProgramTo(m_bin)) << "the program and its library cannot be copied";
        int runs = -1;
        runCommand(commandLine(m_asUser) + " test -x " + m_bin + "/velmora", &runs);
        ASSERT_EQ(runs, 0) << "the user id " << m_id << " cannot run the copy in " << m_bin
                           << " in a user namespace of its own (unshare --user)";
    }

    static std::string commandLine(const std::vector<std::string>& words) {
        std::string line;
        for (const std::string& w : words)
            line += (line.empty() ? "" : " ") + w;
        return line;
    }

    // A HOME and a runtime folder of the user's own, for the run `name`.
    struct Folders {
        std::string home, runtime;
    };
    Folders foldersFor(const std::string& name) {
        const Folders f{m_root.file("home-" + name), m_root.file("run-" + name)};
        for (const std::string& folder : {f.home, f.runtime}) {
            EXPECT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
            EXPECT_EQ(chown(folder.c_str(), m_id, m_gid), 0) << folder;
        }
        return f;
    }

    // Starts the program as the user, under at most `limit` tasks (none: no limit).
    bool start(Process& p, const Folders& f, std::optional<int> limit) {
        ProcessOptions o;
        o.env["HOME"] = f.home;
        o.env["XDG_RUNTIME_DIR"] = f.runtime;
        o.env["QT_ENABLE_HIGHDPI_SCALING"] = "0";
        o.env["LD_LIBRARY_PATH"] = m_bin;
        o.workingDirectory = f.home;
        o.args.assign(m_asUser.begin() + 1, m_asUser.end());
        if (limit) {
            o.args.push_back("prlimit");
            o.args.push_back("--nproc=" + std::to_string(*limit));
        }
        o.args.push_back(m_bin + "/velmora");
        return p.start(m_asUser.front(), o);
    }

    // Waits until the start ends or shows its box or main window.
    static Seen watch(Process& p) {
        // Sixty seconds by the clock: each look at the windows takes time of its own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        Seen seen;
        waitUntil(
            [&] {
                return !p.running() || !(seen.box = windowOf(p, "Velmora 1.0")).empty() ||
                       !(seen.main = windowOf(p, "Velmora 1.0 - .*")).empty() ||
                       std::chrono::steady_clock::now() > deadline;
            },
            240000, 50);
        return seen;
    }

    static std::optional<int> quit(Process& p, const std::string& window) {
        runCommand("xdotool windowfocus --sync " + window + " keydown ctrl key q keyup ctrl 2>/dev/null");
        return p.wait(30000);
    }

    TempDir m_root;
    uid_t m_id = 0;
    gid_t m_gid = 0;
    // Runs a program as the test's user, in a user namespace of its own.
    std::vector<std::string> m_asUser;
    std::string m_bin;
};

TEST_F(StartWithoutThreads, EndsWithItsLineOrAnswersAtEachTaskLimit) {
    // What a start without a limit runs once its main window shows.
    Threads full;
    {
        Process p;
        ASSERT_TRUE(start(p, foldersFor("full"), std::nullopt));
        const Seen seen = watch(p);
        ASSERT_FALSE(seen.main.empty()) << "no main window without a limit\n" << p.err();
        full = threadsOf(p.pid());
        ASSERT_TRUE(quit(p, seen.main).has_value()) << "its main window does not answer Ctrl+Q\n" << p.err();
    }
    ASSERT_GT(full.pooled, 0) << "no paint thread in a start without a limit";
    // Room for every thread but the pool's, the toolkit's (which the program
    // keeps room for while its pool starts) and one paint thread.
    const int roomForSome = full.all - full.pooled + kToolkitThreads + 1;

    struct Case {
        const char* name;
        int limit;
        bool heldElsewhere;
        Shows shows;
    };
    const Case cases[] = {
        {"one task", 1, false, Shows::Line},
        {"room for a part of the pool", roomForSome, false, Shows::MainWindow},
        {"a second copy with room for a part of the pool", roomForSome, true, Shows::Box},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": at most " + std::to_string(c.limit) + " tasks, " +
                     std::to_string(full.all) + " with the whole pool of " + std::to_string(full.pooled));
        const Folders f = foldersFor(std::to_string(++run));
        std::unique_ptr<DataFolderLock> other;
        if (c.heldElsewhere) {
            const std::string folder = datfile::dataDirectory(f.home);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            other = std::make_unique<DataFolderLock>(folder);
            ASSERT_EQ(other->state(), DataFolderLock::State::Held);
            ASSERT_EQ(chown(folder.c_str(), m_id, m_gid), 0);
            ASSERT_EQ(chown(DataFolderLock::pathIn(folder).c_str(), m_id, m_gid), 0);
        }
        Process p;
        ASSERT_TRUE(start(p, f, c.limit));
        const Seen seen = watch(p);
        switch (c.shows) {
        case Shows::Line: {
            ASSERT_TRUE(seen.box.empty() && seen.main.empty()) << "a window shows\n" << p.err();
            const std::optional<int> status = p.wait(0);
            ASSERT_TRUE(status.has_value()) << "no line, box or window within 60 s: the start hangs\n"
                                            << p.err();
            EXPECT_EQ(*status, 1) << p.err();
            EXPECT_NE(
                p.err().find("velmora cannot start: no thread could be started for the window system\n"),
                std::string::npos)
                << p.err();
            break;
        }
        case Shows::MainWindow: {
            ASSERT_FALSE(seen.main.empty()) << "no main window\n" << p.err();
            const Threads t = threadsOf(p.pid());
            EXPECT_LT(t.pooled, full.pooled) << "the whole pool runs: the limit does not reach it";
            EXPECT_TRUE(quit(p, seen.main).has_value()) << "its main window does not answer Ctrl+Q\n"
                                                        << p.err();
            break;
        }
        case Shows::Box:
            ASSERT_FALSE(seen.box.empty()) << "no box\n" << p.err();
            EXPECT_TRUE(answerUntilEnded(p, seen.box).has_value()) << "its box does not answer\n" << p.err();
            break;
        }
    }
}

} // namespace
