// The input filter of a long work gives the window its input back after the
// work: when its end marker comes back through the X server, and within its
// bound when the marker is lost on the way.
#include "MainWindowFixture.h"

#include "app/LongWorkInputFilter.h"
#include "support/ProcessRunner.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#undef KeyPress

#include <functional>
#include <memory>
#include <string>

using testsupport::runCommand;
using testsupport::waitUntil;

namespace {

// Swallows the filter's end marker before the filter sees it: installed
// after the filter, it is asked first.
class MarkerThief : public QAbstractNativeEventFilter {
  public:
    explicit MarkerThief(Display* display) : m_atom(XInternAtom(display, "_VELMORA_LONG_WORK_END", False)) {
        qApp->installNativeEventFilter(this);
    }
    ~MarkerThief() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const bool marker = static_cast<const xcb_client_message_event_t*>(message)->type == m_atom;
        stolen += marker;
        return marker;
    }
    int stolen = 0;

  private:
    unsigned long m_atom;
};

// Counts the keys the author presses on the window.
class KeysSeen : public QWidget {
  public:
    int presses = 0;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++presses;
        e->accept();
    }
};

struct MarkerCase {
    const char* name;
    bool lost;
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << c.name;
}

class LongWorkInputFilterEnd : public ::testing::TestWithParam<MarkerCase> {
  protected:
    void SetUp() override { mainwin::app(); }
    static bool until(const std::function<bool()>& done, int ms) {
        return waitUntil(
            [&] {
                QApplication::processEvents();
                return done();
            },
            ms);
    }
};

TEST_P(LongWorkInputFilterEnd, GivesTheInputBack) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->display()) << "not on X";
    KeysSeen window;
    window.setFocusPolicy(Qt::StrongFocus);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(until([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000))
        << "the window does not show";
    const std::string id = std::to_string(window.winId());
    runCommand("xdotool windowfocus --sync " + id);
    ASSERT_TRUE(until([&] { return QApplication::activeWindow() == &window; }, 10000))
        << "the window does not take the focus";

    LongWorkInputFilter filter(&window, x11->display());
    std::unique_ptr<MarkerThief> thief;
    if (GetParam().lost)
        thief = std::make_unique<MarkerThief>(x11->display());
    filter.begin({{&window}, {}, {}});
    filter.end();
    ASSERT_TRUE(filter.eating()) << "the end does not wait for the input sent before it";
    if (thief) {
        ASSERT_TRUE(until([&] { return thief->stolen > 0; }, 10000)) << "the marker was never sent";
    }

    ASSERT_TRUE(until([&] { return !filter.eating(); }, 10000)) << "the window's input stays eaten";
    runCommand("xdotool key F5");
    EXPECT_TRUE(until([&] { return window.presses > 0; }, 10000)) << "a key after the work did not arrive";
}

INSTANTIATE_TEST_SUITE_P(Markers, LongWorkInputFilterEnd,
                         ::testing::Values(MarkerCase{"Back", false}, MarkerCase{"Lost", true}),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

} // namespace
