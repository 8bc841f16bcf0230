// A start under a tight address-space limit either shows its main window or
// ends with its line and status 1: the threads it starts leave room to build
// the windows, so the toolkit never runs out halfway through them.
#include "AuthorSessionFixture.h"
#include "support/OutOfMemoryTests.h"

#include <csignal>
#include <optional>
#include <string>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

class StartUnderAMemoryLimit : public AuthorSession {};

TEST_F(StartUnderAMemoryLimit, ShowsItsWindowOrEndsWithItsLine) {
    int shown = 0, ended = 0;
    // From too little to start to plenty, in steps narrower than what the
    // windows take while they are built.
    for (long mb = 260; mb <= 520; mb += 10) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        Process p;
        ASSERT_TRUE(
            p.start("/usr/bin/prlimit", options({"--as=" + std::to_string(mb << 20), velmoraBinary()})));
        std::string main;
        ASSERT_TRUE(waitUntil(
            [&] {
                return !p.running() || p.err().find("Fatal signal") != std::string::npos ||
                       !(main = shownWindow("Velmora 1.0 - .*", 0)).empty();
            },
            30000))
            << p.err();
        if (!main.empty()) {
            ++shown;
        } else if (p.running()) {
            ADD_FAILURE() << "the start crashed\n" << p.err();
        } else {
            const std::optional<int> status = p.wait(5000);
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(*status, 1) << p.err();
            EXPECT_NE(p.err().find("velmora cannot start: "), std::string::npos) << p.err();
            ++ended;
        }
        p.signal(SIGKILL);
        p.wait(5000);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(ended, 0);
}

#endif

} // namespace
