// A frame that cannot be shown for lack of memory, through the real program:
// the running program's address space is limited to little more than it
// uses (prlimit on its pid), then F5 appends the first frame, whose showing
// needs the frame-sized work buffer. It ends in a box; after OK the frame
// is in the working frame file, the program goes on (with the limit lifted
// the next F5 shows its frame without a box) and Exit ends it with status 0.
#include "AuthorSessionFixture.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"

#include <csignal>
#include <fstream>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS
const char* const NO_MEMORY = "The frame cannot be shown: not enough memory.\n";
const char* const APPEND_BEGUN = "initialized for Frame Addition";
// Until then a failed allocation ends the start.
const char* const WINDOWS_BUILT = "the windows are built\n";

class FrameNoMemory : public OneProgramSession {
  protected:
    ProcessOptions limitedOptions() const {
        ProcessOptions o = options();
        // One malloc arena: a thread's arena holds tens of megabytes of
        // address space already reserved, in which the main thread's
        // allocations would find room whatever the limit.
        o.env["GLIBC_TUNABLES"] = "glibc.malloc.arena_max=1";
        o.env["QT_LOGGING_RULES"] = "velmora.app.project.debug=true;velmora.app.start.debug=true";
        return o;
    }
    // The running program's soft address space limit set to `bytes`
    // ("unlimited" lifts it); the hard limit stays, so that any user can
    // lift it again.
    bool limit(const std::string& bytes) {
        return runCommand("prlimit --pid " + std::to_string(m_p.pid()) + " --as=" + bytes +
                          ": && echo limited")
                   .find("limited") != std::string::npos;
    }
    // The limit set to `extraKb` above the program's size.
    bool limitAbove(long extraKb) {
        const long kb = statusKb(m_p.pid(), "VmSize:");
        return kb > 0 && limit(std::to_string((kb + extraKb) * 1024));
    }
    // F5 in the main window until the program has begun the append (an F5
    // pressed while the window still settles can be lost).
    bool appendFirstFrame(const std::string& main) {
        return pressUntilTraced(m_p, main, "key F5", APPEND_BEGUN, 8000);
    }
};

TEST_F(FrameNoMemory, AppendingEndsInABoxAndTheProgramGoesOn) {
    ASSERT_TRUE(m_p.start(velmoraBinary(), limitedOptions()));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << m_p.err();
    ASSERT_TRUE(m_p.waitForErr(WINDOWS_BUILT, 30000)) << m_p.err();

    ASSERT_TRUE(limitAbove(1024)) << "prlimit failed";
    ASSERT_TRUE(appendFirstFrame(main)) << "F5 did not begin the append\n" << m_p.err();
    std::string box;
    ASSERT_TRUE(
        waitUntil([&] { return !m_p.running() || !(box = shownWindow("Velmora 1.0", 0)).empty(); }, 20000))
        << "no box after the append\n"
        << m_p.err();
    ASSERT_TRUE(m_p.running()) << "the program ended\n" << m_p.err();
    EXPECT_EQ(timesIn(m_p.err(), NO_MEMORY), 1u) << m_p.err();
    focus(box);
    runCommand("xdotool key Return");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000))
        << "OK left the box up\n"
        << m_p.err();
    ASSERT_TRUE(m_p.running()) << m_p.err();
    EXPECT_TRUE(framesWritten(workingFile(), 1, 0, 10000))
        << "the appended frame is not in the working frame file";

    // With memory again, the next F5 appends a frame and shows it: no box
    // (its trace would come before the quit's).
    ASSERT_TRUE(limit("unlimited")) << "prlimit failed";
    focus(main);
    runCommand("xdotool key F5");
    ASSERT_TRUE(framesWritten(workingFile(), 2, 0, 10000)) << "the second F5 appended nothing\n" << m_p.err();
    EXPECT_EQ(framesOnDisk(workingFile()).count, 2);

    // Exit asks "Save Frames?" and its No ends the program.
    quit(m_p, main);
    const auto status = m_p.wait(1);
    ASSERT_TRUE(status.has_value()) << "Exit did not end the program\n" << m_p.err();
    EXPECT_EQ(*status, 0) << m_p.err();
    EXPECT_EQ(m_p.err().find("terminate called"), std::string::npos) << m_p.err();
    EXPECT_EQ(timesIn(m_p.err(), NO_MEMORY), 1u) << "the second F5 found no memory\n" << m_p.err();
}
#endif

} // namespace
