// A start without the threads the program needs: as a user of its own that
// runs nothing else, under a limit of 1, 2, 3 and 8 tasks for that user
// (the limit counts every thread of the user's processes; root ignores it),
// the program ends within seconds with its message on standard error, or
// shows a box that answers, or (on a machine of few cores, whose paint pool
// is small) its main window, which answers Ctrl+Q. It never hangs.
#include "WindowsOfProcess.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

const char kUser[] = "velmora-nproc";

struct TaskUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The test's user, made when absent (a system user without a home or a
// shell); none, with the reason, when it cannot be had.
std::optional<TaskUser> taskUser(std::string& why) {
    if (!getpwnam(kUser)) {
        int status = -1;
        const std::string out =
            runCommand(std::string("useradd --system --no-create-home --home-dir /nonexistent "
                                   "--shell /usr/sbin/nologin ") +
                           kUser + " 2>&1",
                       &status);
        if (status != 0) {
            why = "useradd " + std::string(kUser) + " failed: " + out;
            return std::nullopt;
        }
    }
    const passwd* pw = getpwnam(kUser);
    if (!pw) {
        why = std::string("no user ") + kUser + " after useradd";
        return std::nullopt;
    }
    return TaskUser{pw->pw_uid, pw->pw_gid};
}

// The processes whose real user is `uid`, as "pid name" lines.
std::string processesOf(uid_t uid) {
    std::string found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/status");
        std::string line, name;
        while (std::getline(in, line)) {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(5);
            if (line.rfind("Uid:", 0) == 0 && std::stoul(line.substr(4)) == uid)
                found += std::string(e->d_name) + name + "\n";
        }
    }
    closedir(proc);
    return found;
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

class StartWithoutThreads : public XvfbTest {};

TEST_F(StartWithoutThreads, EndsWithAMessageOrAnswersAtEveryTaskLimit) {
    // The test command runs as root, as the install script does.
    ASSERT_EQ(geteuid(), 0u) << "the test runs the program as a user of its own, which needs root "
                                "(and root itself ignores the task limit)";
    std::string why;
    const auto user = taskUser(why);
    ASSERT_TRUE(user) << why;
    ASSERT_EQ(processesOf(user->uid), "")
        << "the user " << kUser << " runs processes, which count in its limit";
    const std::string asUser[] = {"--reuid=" + std::to_string(user->uid),
                                  "--regid=" + std::to_string(user->gid), "--clear-groups"};

    TempDir root;
    chmod(root.path().c_str(), 0755);
    const std::string bin = root.file("bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    ASSERT_TRUE(copyProgramTo(bin)) << "the program and its library cannot be copied";
    int runs = -1;
    runCommand("setpriv " + asUser[0] + " " + asUser[1] + " " + asUser[2] + " test -x " + bin + "/velmora",
               &runs);
    ASSERT_EQ(runs, 0) << "the user " << kUser << " cannot run the copy in " << bin;
    for (const int limit : {1, 2, 3, 8}) {
        const std::string n = std::to_string(limit);
        SCOPED_TRACE("at most " + n + " tasks");
        // A HOME and a runtime folder the user owns.
        const std::string home = root.file("home" + n), runtime = root.file("run" + n);
        ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chown(home.c_str(), user->uid, user->gid), 0);
        ASSERT_EQ(chown(runtime.c_str(), user->uid, user->gid), 0);
        ProcessOptions o;
        o.env["HOME"] = home;
        o.env["XDG_RUNTIME_DIR"] = runtime;
        o.env["QT_ENABLE_HIGHDPI_SCALING"] = "0";
        o.env["LD_LIBRARY_PATH"] = bin;
        o.workingDirectory = home;
        o.args = {asUser[0], asUser[1], asUser[2], "prlimit", "--nproc=" + n, bin + "/velmora"};
        Process p;
        ASSERT_TRUE(p.start("/usr/bin/setpriv", o));

        // Thirty seconds by the clock: each look at the windows takes time of its own.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string box, main;
        waitUntil(
            [&] {
                return !p.running() || !(box = windowOf(p, "Velmora 1.0")).empty() ||
                       !(main = windowOf(p, "Velmora 1.0 - .*")).empty() ||
                       std::chrono::steady_clock::now() > deadline;
            },
            120000);
        if (!box.empty()) {
            EXPECT_TRUE(answerUntilEnded(p, box).has_value()) << "its box does not answer\n" << p.err();
        } else if (!main.empty()) {
            runCommand("xdotool windowfocus --sync " + main + " key ctrl+q 2>/dev/null");
            EXPECT_TRUE(p.wait(30000).has_value()) << "its main window does not answer Ctrl+Q\n" << p.err();
        } else {
            const std::optional<int> status = p.wait(0);
            ASSERT_TRUE(status.has_value()) << "no message, box or window within 30 s: the start hangs\n"
                                            << p.err();
            EXPECT_NE(*status, 0);
            EXPECT_NE(p.err().find("velmora cannot start: "), std::string::npos) << p.err();
        }
    }
}

} // namespace
