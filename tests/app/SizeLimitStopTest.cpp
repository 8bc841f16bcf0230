// A recording stopped at its size limit while the author types into the
// recorded program: the main window and the box come back without the
// keyboard, so the typing goes on landing in that program, and the box waits
// until the author gives it the focus and answers. Driven through xdotool on
// a private X server, with and without a window manager.
#include "AuthorSessionFixture.h"
#include "TestWindowManager.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <tuple>

using namespace testsupport;

namespace {

// A program of the test's own: a window as large as the screen whose colour
// changes every few milliseconds, so that each recorded frame is a whole
// screen, and which keeps the text typed into it. Served by a thread on a
// connection of its own.
class TypingWindow {
  public:
    TypingWindow() : m_dpy(XOpenDisplay(nullptr)) {
        if (!m_dpy)
            return;
        const int screen = DefaultScreen(m_dpy);
        m_window =
            XCreateSimpleWindow(m_dpy, RootWindow(m_dpy, screen), 0, 0, unsigned(DisplayWidth(m_dpy, screen)),
                                unsigned(DisplayHeight(m_dpy, screen)), 0, 0, 0);
        XStoreName(m_dpy, m_window, "typing");
        XSelectInput(m_dpy, m_window, KeyPressMask);
        XMapRaised(m_dpy, m_window);
        XSync(m_dpy, False);
        m_thread = std::thread([this] { serve(); });
    }
    ~TypingWindow() {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        if (m_dpy) {
            XDestroyWindow(m_dpy, m_window);
            XCloseDisplay(m_dpy);
        }
    }
    TypingWindow(const TypingWindow&) = delete;
    TypingWindow& operator=(const TypingWindow&) = delete;

    bool running() const { return m_dpy != nullptr; }
    std::string id() const { return std::to_string(m_window); }
    std::string typed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_typed;
    }

  private:
    void serve() {
        pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
        unsigned long colour = 0;
        while (!m_stop.load()) {
            while (XPending(m_dpy)) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                if (e.type != KeyPress)
                    continue;
                char text[8] = {};
                KeySym sym = 0;
                const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
                std::lock_guard<std::mutex> lock(m_mutex);
                for (int i = 0; i < n; ++i)
                    m_typed += text[i] == '\r' ? '\n' : text[i];
            }
            colour = (colour + 0x203040) & 0xffffff;
            XSetWindowBackground(m_dpy, m_window, colour);
            XClearWindow(m_dpy, m_window);
            XFlush(m_dpy);
            poll(&fd, 1, 40);
        }
    }

    Display* m_dpy = nullptr;
    Window m_window = 0;
    std::mutex m_mutex;
    std::string m_typed;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// How the author ends the box: gives it the focus and presses a key, or
// records again, which closes it so that it is not recorded.
enum class Answer { Key, RecordAgain };

// With the tests' window manager (true) or without one.
class SizeLimitStop : public AuthorSession, public ::testing::WithParamInterface<std::tuple<bool, Answer>> {};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_P(SizeLimitStop, LeavesTheTypingWithTheRecordedProgram) {
    const auto [managed, answer] = GetParam();
    std::unique_ptr<TestWindowManager> wm;
    if (managed) {
        wm = std::make_unique<TestWindowManager>();
        ASSERT_TRUE(wm->running());
    }
    Process p;
    ASSERT_TRUE(p.start(velmoraBinary(), options()));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << p.err();
    ASSERT_TRUE(startRecording(p)) << "the recording starts: " << p.err();

    TypingWindow program;
    ASSERT_TRUE(program.running());
    focus(program.id());
    std::string sent;
    auto type = [&](const std::string& text) {
        runCommand("xdotool type --delay 15 '" + text + "'");
        sent += text;
    };
    auto stopped = [&] { return p.err().find("m_dwFrameCount == ") != std::string::npos; };
    auto boxUp = [&] {
        return !trim(runCommand("xdotool search --onlyvisible --name '^Velmora 1.0$' 2>/dev/null")).empty();
    };

    // The author types while the whole screen changes, until the limit stops the recording.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!stopped() && std::chrono::steady_clock::now() < until)
        type("ls -l\n");
    ASSERT_TRUE(stopped()) << p.err();
    ASSERT_NE(p.err().find("File size exceeds limit"), std::string::npos)
        << "stopped at the limit: " << p.err();
    ASSERT_TRUE(waitUntil(boxUp, 10000)) << "the box shows, and no key closed it: " << p.err();

    // The typing goes on after the box came up: Return, space and Escape too.
    type("uname -a\n");
    runCommand("xdotool key space key Escape key Return");
    sent += " \x1b\n";
    type("echo done\n");
    EXPECT_TRUE(waitUntil([&] { return program.typed() == sent; }, 10000))
        << "every key reached the recorded program; got \"" << program.typed() << "\"";
    EXPECT_EQ(trim(runCommand("xdotool getwindowfocus 2>/dev/null")), program.id());
    EXPECT_TRUE(boxUp()) << "the box waits for its answer";

    if (answer == Answer::Key) {
        // Given the focus, the box takes a deliberate key.
        const std::string box =
            trim(runCommand("xdotool search --onlyvisible --name '^Velmora 1.0$' | head -n1"));
        ASSERT_FALSE(box.empty());
        focus(box);
        runCommand("xdotool key space");
        EXPECT_TRUE(waitUntil([&] { return !boxUp(); }, 5000)) << "answered";
    } else {
        // The recorded project is left first: New, and No at "Save Frames?".
        auto boxes = [&] {
            return std::stoi(
                "0" +
                trim(runCommand("xdotool search --onlyvisible --name '^Velmora 1.0$' 2>/dev/null | wc -l")));
        };
        focus(main);
        runCommand("xdotool key ctrl+n");
        ASSERT_TRUE(waitUntil([&] { return boxes() == 2; }, 10000)) << "Save Frames? is asked";
        runCommand("xdotool keydown alt key n keyup alt");
        ASSERT_TRUE(waitUntil([&] { return boxes() == 1; }, 10000)) << "No answers it";
        const size_t started = count(p.err(), "in threadProc");
        focus(main);
        runCommand("xdotool keydown alt key c keyup alt");
        ASSERT_TRUE(waitUntil([&] { return count(p.err(), "in threadProc") > started; }, 10000)) << p.err();
        EXPECT_TRUE(waitUntil([&] { return !boxUp(); }, 5000)) << "the box is not recorded";
        runCommand("xdotool keydown alt key x keyup alt");
        EXPECT_TRUE(waitUntil([&] { return count(p.err(), "m_dwFrameCount == ") == 2; }, 10000)) << p.err();
    }
    EXPECT_TRUE(p.running()) << p.err();
    p.signal(SIGTERM);
    p.wait(5000);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, SizeLimitStop,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(Answer::Key, Answer::RecordAgain)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Answer>>& info) {
                             return std::string(std::get<0>(info.param) ? "Managed" : "Unmanaged") +
                                    (std::get<1>(info.param) == Answer::Key ? "KeyAnswers"
                                                                            : "RecordingAgainCloses");
                         });

} // namespace
