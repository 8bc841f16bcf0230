// Every allocation that fails while the program's threads start or while
// the windows are built (the program's and the toolkit's `new`, the
// toolkit's containers, GLib's slices, the C libraries' malloc) ends the
// start with its line and status 1: never a signal, never a start that
// hangs, never a window built or painted without it. A preloaded allocator
// fails the Nth allocation of the step, or the Nth and every later one, at
// places spread over it. With a file named on the command line the windows'
// step lasts to the first paint as without, and the open begins after it.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "StartOutcome.h"
#include "support/OutOfMemoryTests.h"

#include <cstdio>
#include <string>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

struct StartStepCase {
    const char* name;
    const char* phase;
    bool fileNamed;
    // Fewer counted allocations than this: the step reports no true count.
    long fewest;
};

const StartStepCase kSteps[] = {
    {"Threads", "threads", false, 50},
    {"Windows", "windows", false, 1000},
    {"WindowsWithAFileNamed", "windows", true, 1000},
};

// A small project to name on the command line, made once per process.
const std::string& namedFile() {
    return fullScreenFileOnce("named.vlm", 4, [](int n, std::vector<uint8_t>& screen) {
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t(i * 3 + size_t(n) * 17);
    });
}

class StartAllocationFails : public AuthorSession, public ::testing::WithParamInterface<StartStepCase> {
  protected:
    ProcessOptions failing(const std::string& spec) const {
        ProcessOptions o = options();
        if (GetParam().fileNamed)
            o.args = {namedFile()};
        o.env["LD_PRELOAD"] = FAILING_ALLOCATION_LIB;
        o.env["VELMORA_FAIL_ALLOCATION"] = std::string(GetParam().phase) + ":" + spec;
        return o;
    }
    // The allocations the step makes, as a start that fails none of them
    // reports at the step's end; 0 when it does not.
    long allocationsOfTheStep() {
        Process p;
        if (!p.start(velmoraBinary(), failing("2000000000")))
            return 0;
        long count = 0;
        p.waitForErr(" allocations\n", 30000);
        const std::string err = p.err();
        const std::string told = "velmora-test: " + std::string(GetParam().phase) + " made ";
        const size_t at = err.find(told);
        if (at != std::string::npos)
            std::sscanf(err.c_str() + at + told.size(), "%ld", &count);
        EXPECT_FALSE(shownWindow("Velmora 1.0 - .*", 30000).empty()) << err;
        p.signal(SIGKILL);
        p.wait(5000);
        return count;
    }
};

TEST_P(StartAllocationFails, AtAnyPlaceOfTheStepEndsWithItsLine) {
    const StartStepCase& c = GetParam();
    if (c.fileNamed) {
        ASSERT_FALSE(namedFile().empty()) << "the project could not be made";
    }
    const long count = allocationsOfTheStep();
    ASSERT_GT(count, c.fewest) << "the step reports no count of its allocations";
    // The counts of two starts differ a little (the toolkit's threads
    // allocate beside the step, and the events before the first paint
    // vary): every N here lies well inside it.
    const double places[] = {0, 0.001, 0.01, 0.03, 0.1, 0.25, 0.5, 0.75};
    for (const double place : places) {
        const long n = 1 + long(place * double(count));
        for (const char* onwards : {"", "+"}) {
            const std::string spec = std::to_string(n) + onwards;
            SCOPED_TRACE("allocation " + spec + " of " + std::to_string(count));
            Process p;
            ASSERT_TRUE(p.start(velmoraBinary(), failing(spec)));
            const StartOutcome o = startOutcome(p, "velmora cannot start: not enough memory\n");
            EXPECT_TRUE(o.fault.empty()) << o.fault;
            // Memory that runs out anywhere in the step ends the start: no
            // window shows that was built or painted without it.
            EXPECT_FALSE(o.shown) << p.err();
            EXPECT_NE(
                p.err().find("velmora-test: allocation " + std::to_string(n) + " of " + c.phase + " failed"),
                std::string::npos)
                << "the allocation did not fail in the step\n"
                << p.err();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Step, StartAllocationFails, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StartStepCase>& info) { return info.param.name; });

// What no memory could give goes back to its asker while the windows are
// built: only a want of memory ends the start.
class StartImpossibleRequest : public AuthorSession, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartImpossibleRequest, GoesBackToItsCallerAndTheWindowShows) {
    ProcessOptions o = options();
    o.env["LD_PRELOAD"] = FAILING_ALLOCATION_LIB;
    o.env["VELMORA_FAIL_ALLOCATION"] = "windows:2000000000";
    o.env["VELMORA_ASK_IMPOSSIBLE"] = GetParam();
    Process p;
    ASSERT_TRUE(p.start(velmoraBinary(), o));
    const StartOutcome outcome = startOutcome(p);
    EXPECT_TRUE(outcome.fault.empty()) << outcome.fault;
    EXPECT_TRUE(outcome.shown) << p.err();
    EXPECT_NE(p.err().find("velmora-test: the impossible " + std::string(GetParam()) + " came back"),
              std::string::npos)
        << p.err();
}

// A calloc whose size overflows, a size over PTRDIFF_MAX, an alignment that
// is not a power of two.
INSTANTIATE_TEST_SUITE_P(Request, StartImpossibleRequest, ::testing::Values("calloc", "malloc", "aligned"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

#endif

} // namespace
