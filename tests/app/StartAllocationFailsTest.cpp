// Every allocation that fails while the windows are built (the program's and
// the toolkit's `new`, the toolkit's containers, the C libraries' malloc) ends
// the start with its line and status 1, or the window shows: never a signal,
// never a start that hangs. A preloaded allocator fails the Nth allocation
// of the build, or the Nth and every later one, at places spread over it.
#include "StartOutcome.h"
#include "support/OutOfMemoryTests.h"

#include <cstdio>
#include <string>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

class StartAllocationFails : public AuthorSession {
  protected:
    ProcessOptions failing(const std::string& spec) const {
        ProcessOptions o = options();
        o.env["LD_PRELOAD"] = FAILING_ALLOCATION_LIB;
        o.env["VELMORA_FAIL_ALLOCATION"] = "windows:" + spec;
        return o;
    }
    // The allocations the build makes, as a start that fails none of them
    // reports at the build's end; 0 when it does not.
    long allocationsOfTheBuild() {
        Process p;
        if (!p.start(velmoraBinary(), failing("2000000000")))
            return 0;
        long count = 0;
        p.waitForErr(" allocations\n", 30000);
        const std::string err = p.err();
        const size_t at = err.find("velmora-test: windows made ");
        if (at != std::string::npos)
            std::sscanf(err.c_str() + at, "velmora-test: windows made %ld", &count);
        EXPECT_FALSE(shownWindow("Velmora 1.0 - .*", 30000).empty()) << err;
        p.signal(SIGKILL);
        p.wait(5000);
        return count;
    }
};

TEST_F(StartAllocationFails, AtAnyPlaceOfTheWindowsBuildEndsWithItsLineOrShows) {
    const long count = allocationsOfTheBuild();
    ASSERT_GT(count, 1000) << "the build of the windows reports no count of its allocations";
    // The counts of two starts differ a little (the toolkit's threads
    // allocate beside the build, and the events before the first paint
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
            // Memory that runs out anywhere in the build ends the start: no
            // window shows that was built or painted without it.
            EXPECT_FALSE(o.shown) << p.err();
            EXPECT_NE(p.err().find("velmora-test: allocation " + std::to_string(n) + " of windows failed"),
                      std::string::npos)
                << "the allocation did not fail while the windows were built\n"
                << p.err();
        }
    }
}

#endif

} // namespace
