// A Process started again after its first run was killed: what it does, and
// what it tells, is about the new run.
#include "support/ProcessRunner.h"
#include "support/ProcessFigures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct AgainCase {
    const char* name;
    // Checks the second run, `pid`, through `p`.
    void (*check)(std::unique_ptr<Process>& p, pid_t pid);
};

std::ostream& operator<<(std::ostream& os, const AgainCase& c) {
    return os << c.name;
}

class StartedAgain : public ::testing::TestWithParam<AgainCase> {};

TEST_P(StartedAgain, IsAboutTheNewRun) {
    auto p = std::make_unique<Process>();
    ProcessOptions o;
    o.args = {"1000"};
    ASSERT_TRUE(p->start("/bin/sleep", o));
    p->signal(SIGKILL);
    ASSERT_EQ(p->wait(30000), 128 + SIGKILL);
    ASSERT_TRUE(p->start("/bin/sleep", o));
    const pid_t pid = p->pid();
    ASSERT_GT(pid, 0);
    GetParam().check(p, pid);
    // A second run the Process let go of is ended here; one it waited for
    // is not a child any more, and its number may be another's.
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
        if (info.si_pid == 0)
            kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

const AgainCase kAgainCases[] = {
    {"SignalStopsIt",
     [](std::unique_ptr<Process>& p, pid_t pid) {
         p->signal(SIGSTOP);
         EXPECT_TRUE(waitUntil([&] { return processState(pid) == 'T'; }, 30000)) << "the new run runs on";
     }},
    {"StopWaitsForItsStop",
     [](std::unique_ptr<Process>& p, pid_t pid) {
         EXPECT_TRUE(p->stop());
         EXPECT_EQ(processState(pid), 'T');
     }},
    {"RunningSaysSo", [](std::unique_ptr<Process>& p, pid_t) { EXPECT_TRUE(p->running()); }},
    {"WaitGivesItsOwnEnd",
     [](std::unique_ptr<Process>& p, pid_t pid) {
         kill(pid, SIGTERM);
         EXPECT_EQ(p->wait(30000), 128 + SIGTERM);
     }},
    {"EndsWithTheProcess",
     [](std::unique_ptr<Process>& p, pid_t pid) {
         p.reset();
         EXPECT_FALSE(alive(pid)) << "the new run outlives its Process";
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, StartedAgain, ::testing::ValuesIn(kAgainCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
