// A start under an address-space limit either shows its main window or ends
// with its line and status 1, at any limit: the threads it starts leave room
// to build the windows, and memory that runs out while they are built ends
// the start. The limits come from an unlimited start on this machine (the
// address space its files take, its peak), so the sweep crosses the limit
// where the start begins to show its window whatever the machine's shape.
#include "StartOutcome.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

constexpr long kMiB = 1L << 20;

// The address space of the files mapped into process `pid` (the program and
// its libraries), in bytes.
long filesMapped(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    long bytes = 0;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        std::string range, perms, offset, device, inode, path;
        std::istringstream in(line);
        in >> range >> perms >> offset >> device >> inode >> path;
        if (path.empty() || path[0] != '/' || std::sscanf(range.c_str(), "%lx-%lx", &from, &to) != 2)
            continue;
        bytes += long(to - from);
    }
    return bytes;
}

class StartUnderAMemoryLimit : public AuthorSession {
  protected:
    StartOutcome startUnder(long bytes) {
        SCOPED_TRACE(std::to_string(bytes / kMiB) + " MiB");
        Process p;
        if (!p.start("/usr/bin/prlimit", options({"--as=" + std::to_string(bytes), velmoraBinary()}))) {
            ADD_FAILURE() << "prlimit does not start";
            return {};
        }
        StartOutcome o = startOutcome(p);
        EXPECT_TRUE(o.fault.empty()) << o.fault;
        return o;
    }
};

TEST_F(StartUnderAMemoryLimit, ShowsItsWindowOrEndsWithItsLine) {
    // An unlimited start: its files, and its peak once the window shows.
    long files = 0, peak = 0;
    {
        Process p;
        ASSERT_TRUE(p.start(velmoraBinary(), options()));
        ASSERT_FALSE(shownWindow("Velmora 1.0 - .*", 30000).empty()) << p.err();
        files = filesMapped(p.pid());
        peak = statusKb(p.pid(), "VmPeak:") * 1024;
        p.signal(SIGKILL);
        p.wait(5000);
    }
    ASSERT_GT(files, 0);
    ASSERT_GT(peak, files);
    // Room for the files and little more ends the start with its line;
    // the peak with a margin never binds.
    long ends = files + 32 * kMiB, shows = peak + 64 * kMiB;
    ASSERT_TRUE(startUnder(ends).ended) << "at " << ends / kMiB << " MiB";
    ASSERT_TRUE(startUnder(shows).shown) << "at " << shows / kMiB << " MiB";
    while (shows - ends > 8 * kMiB) {
        const long middle = (ends + shows) / 2;
        const StartOutcome o = startUnder(middle);
        if (!o.fault.empty())
            return;
        (o.shown ? shows : ends) = middle;
    }
    // Across that limit, in steps narrower than what the windows take while
    // they are built (they run out halfway there). The limit moves between
    // starts by more than those steps: a thread's first allocation takes a
    // heap of its own (64 MiB of address space) while there is room for one,
    // or one that an ended thread let go, as the threads happen to run. So
    // the sweep goes on downward until a start ends, and upward until one
    // shows, as far as the starts that ended and showed above.
    int shown = 0, ended = 0;
    const auto tally = [&](long bytes) {
        const StartOutcome o = startUnder(bytes);
        shown += o.shown;
        ended += o.ended;
    };
    const long low = shows - 24 * kMiB, high = shows + 136 * kMiB;
    for (long bytes = low; bytes <= high; bytes += 8 * kMiB)
        tally(bytes);
    for (long bytes = low - 8 * kMiB; ended == 0 && bytes >= files + 32 * kMiB; bytes -= 8 * kMiB)
        tally(bytes);
    for (long bytes = high + 8 * kMiB; shown == 0 && bytes <= peak + 64 * kMiB; bytes += 8 * kMiB)
        tally(bytes);
    EXPECT_GT(shown, 0);
    EXPECT_GT(ended, 0);
}

#endif

} // namespace
