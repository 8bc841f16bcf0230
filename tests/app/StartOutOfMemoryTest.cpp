// A start that runs out of memory says so: a library preloaded into the
// program makes one step of its start find no memory, and the program ends
// with its line on standard error and status 1, not by a signal.
#include "support/OutOfMemoryTests.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

struct NoMemoryCase {
    const char* name;
    const char* preload;
    // An address-space limit for the program; empty for none.
    const char* limit;
    const char* line;
};

const NoMemoryCase kCases[] = {
    {"MainWindow", NO_MEMORY_FOR_THE_MAIN_WINDOW, "", "velmora cannot start: not enough memory\n"},
    // Sixteen GiB hold the program, not one of its sixty-four GiB stacks.
    {"ThreadStacks", NO_ROOM_FOR_THREAD_STACKS, "--as=17179869184",
     "velmora cannot start: not enough memory to start a thread for the window system\n"},
};

class StartOutOfMemory : public XvfbTest, public ::testing::WithParamInterface<NoMemoryCase> {};

TEST_P(StartOutOfMemory, EndsWithItsLineAndStatusOne) {
    const NoMemoryCase& c = GetParam();
    TempDir root;
    const std::string home = root.file("home");
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ProcessOptions o;
    o.env["HOME"] = home;
    o.env["LD_PRELOAD"] = c.preload;
    o.workingDirectory = home;
    Process p;
    if (*c.limit) {
        o.args = {c.limit, velmoraBinary()};
        ASSERT_TRUE(p.start("/usr/bin/prlimit", o));
    } else {
        ASSERT_TRUE(p.start(velmoraBinary(), o));
    }
    const std::optional<int> status = p.wait(60000);
    ASSERT_TRUE(status.has_value()) << "the program runs on 60 s after its start found no memory\n"
                                    << p.err();
    EXPECT_EQ(*status, 1) << "not ended by its own line (128 + 6 is an abort)\n" << p.err();
    EXPECT_NE(p.err().find(c.line), std::string::npos) << p.err();
}

INSTANTIATE_TEST_SUITE_P(Step, StartOutOfMemory, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NoMemoryCase>& info) { return info.param.name; });

#endif

} // namespace
