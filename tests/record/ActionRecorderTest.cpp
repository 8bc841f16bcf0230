#include "record/ActionRecorder.h"
#include "record/ActionDecoder.h"
#include "support/ProcessRunner.h"
#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

class ActionRecorderTest : public XvfbTest {};

TEST_F(ActionRecorderTest, DeliversTheAuthorsEventsAndStopsPromptly) {
    ASSERT_TRUE(ActionRecorder::extensionPresent());
    std::mutex m;
    std::vector<std::vector<uint8_t>> events;
    ActionRecorder r;
    for (int round = 0; round < 2; ++round) { // a second recording gets a fresh context
        events.clear();
        ASSERT_TRUE(r.start([&](const uint8_t* e) {
            std::lock_guard<std::mutex> g(m);
            events.emplace_back(e, e + 32);
        })) << r.error();
        runCommand("xdotool mousemove 100 120 click 1 key a");
        ASSERT_TRUE(waitUntil(
            [&] {
                std::lock_guard<std::mutex> g(m);
                return events.size() >= 5;
            },
            5000));
        r.stop();
        EXPECT_FALSE(r.running());

        ActionCaptureState s;
        std::vector<int32_t> messages;
        for (auto& e : events) {
            auto d = decodeWireEvent(e.data(), s);
            if (d.outcome == DecodedAction::Capture)
                messages.push_back(d.action.kind == ACTION_KEY ? d.action.xOrKey : d.action.mouseMessage);
        }
        EXPECT_EQ(messages, (std::vector<int32_t>{MSG_LBUTTONDOWN, MSG_LBUTTONUP, 65})) << "round " << round;
        EXPECT_EQ(s.m_lastPointerX.load(), 100);
        EXPECT_EQ(s.m_lastPointerY.load(), 120);
    }
}

// An event the author makes the moment the start returns is recorded: the
// start waits until the server sends the context's data.
TEST_F(ActionRecorderTest, RecordsAnEventMadeRightAfterTheStart) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym("b"));
    std::mutex m;
    int events = 0;
    ActionRecorder r;
    for (int round = 0; round < 20; ++round) {
        {
            std::lock_guard<std::mutex> g(m);
            events = 0;
        }
        ASSERT_TRUE(r.start([&](const uint8_t*) {
            std::lock_guard<std::mutex> g(m);
            ++events;
        })) << r.error();
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        XSync(d, False);
        // The release has been served once this connection's sync returns;
        // a recorded event reaches the sink soon after.
        const bool seen = waitUntil(
            [&] {
                std::lock_guard<std::mutex> g(m);
                return events >= 2;
            },
            3000);
        r.stop();
        ASSERT_TRUE(seen) << "round " << round << ": " << events << " of the 2 key events recorded";
    }
    XCloseDisplay(d);
}

// A stop right after the start may reach the server before the thread's
// enable request; the recording must end all the same.
TEST_F(ActionRecorderTest, StopsRightAfterTheStart) {
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "a stop right after the start never returned\n");
            std::abort();
        }
    });
    const auto end = [&] {
        {
            const std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
    };
    ActionRecorder r;
    for (int round = 0; round < 40; ++round) {
        if (!r.start([](const uint8_t*) {})) {
            end();
            FAIL() << r.error();
        }
        r.stop();
        EXPECT_FALSE(r.running());
    }
    end();
}

class NoRecordExtension : public XvfbTest {
  protected:
    ScreenSpec screen() const override { return {800, 600, 24, {"-extension", "RECORD"}}; }
};

TEST_F(NoRecordExtension, IsReported) {
    EXPECT_FALSE(ActionRecorder::extensionPresent());
    ActionRecorder r;
    EXPECT_FALSE(r.start([](const uint8_t*) {}));
    EXPECT_FALSE(r.error().empty());
    EXPECT_FALSE(r.running());
}

} // namespace
