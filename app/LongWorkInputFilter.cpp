#include "app/LongWorkInputFilter.h"

#include <QApplication>
#include <QEvent>
#include <QInputEvent>
#include <QLoggingCategory>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#undef KeyPress // QEvent's below
#undef KeyRelease

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcLongWork, "velmora.app.longwork", QtWarningMsg)

namespace {

// Posted by the native filter once the end marker is back, and by the bound.
const QEvent::Type kDrained = QEvent::Type(QEvent::registerEventType());

class DrainedEvent : public QEvent {
  public:
    explicit DrainedEvent(uint32_t end) : QEvent(kDrained), end(end) {}
    const uint32_t end;
};

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

LongWorkInputFilter::LongWorkInputFilter(QWidget* window, _XDisplay* display)
    : m_window(window), m_display(display) {
    if (m_display)
        m_endAtom = XInternAtom(m_display, "_VELMORA_LONG_WORK_END", False);
    int event = 0, error = 0;
    if (m_display && !XQueryExtension(m_display, "XInputExtension", &m_inputOpcode, &event, &error))
        m_inputOpcode = 0;
    // A marker that never comes back must not leave the window deaf. The
    // toolkit may fire the bound before it hands on the X events it holds
    // (a busy machine): the drain ends a pass later, after those.
    m_drainBound.setSingleShot(true);
    m_drainBound.setInterval(drainBoundMs);
    connect(&m_drainBound, &QTimer::timeout, this,
            [this] { QCoreApplication::postEvent(this, new DrainedEvent(m_end)); });
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

LongWorkInputFilter::~LongWorkInputFilter() {
    if (qApp) {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
}

void LongWorkInputFilter::begin(const Scope& scope) {
    m_widgets.assign(scope.widgets.begin(), scope.widgets.end());
    m_spared.assign(scope.spared.begin(), scope.spared.end());
    m_commands.assign(scope.commands.begin(), scope.commands.end());
    m_state = LOCKED;
    m_drainBound.stop();
    ++m_end; // a drain still under way ends with this work's end
}

void LongWorkInputFilter::end() {
    if (m_state != LOCKED)
        return;
    // Input the server sends from here on reaches the widgets.
    qCDebug(lcLongWork, "Long work ended");
    const WId window = m_window ? m_window->internalWinId() : 0;
    if (!m_display || !m_endAtom || !window) {
        // No X connection, or no window on it: nothing queued there.
        m_state = IDLE;
        qCDebug(lcLongWork, "Input taken again");
        return;
    }
    // The server sends the marker after all it had sent before; the
    // toolkit hands the events on in that order.
    m_state = DRAINING;
    m_endTimeKnown = false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = m_endAtom;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(m_end);
    XSendEvent(m_display, Window(window), False, NoEventMask, &e);
    XFlush(m_display);
    m_drainBound.start();
}

bool LongWorkInputFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !m_endAtom)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        m_lastInputTime = static_cast<const xcb_key_press_event_t*>(message)->time;
        return false;
    case XCB_GE_GENERIC:
        // The pointer's events come through the input extension: its device
        // events carry their time after the event type and the device.
        if (static_cast<const xcb_ge_generic_event_t*>(message)->extension == m_inputOpcode &&
            m_inputOpcode) {
            const auto* bytes = static_cast<const uint8_t*>(message);
            std::memcpy(&m_lastInputTime, bytes + 12, sizeof m_lastInputTime);
        }
        return false;
    case XCB_CLIENT_MESSAGE:
        break;
    default:
        return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != m_endAtom || client->format != 32)
        return false;
    // The input before it is with the toolkit now, and reaches the widgets
    // before a posted event; input after it may come with it in one pass:
    // told apart by its time from here on.
    if (m_state == DRAINING && client->data.data32[0] == m_end) {
        m_endTime = m_lastInputTime;
        m_endTimeKnown = true;
    }
    QCoreApplication::postEvent(this, new DrainedEvent(client->data.data32[0]));
    return true;
}

void LongWorkInputFilter::customEvent(QEvent* event) {
    if (event->type() == kDrained && static_cast<DrainedEvent*>(event)->end == m_end)
        drained();
}

void LongWorkInputFilter::drained() {
    if (m_state != DRAINING)
        return;
    m_state = IDLE;
    m_drainBound.stop();
    qCDebug(lcLongWork, "Input taken again");
}

bool LongWorkInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (m_state == IDLE)
        return false;
    // Input the server sent after the marker: all before it has been handed
    // on (a key's shortcut comes after its override, which carries the time).
    if (m_state == DRAINING && m_endTimeKnown && isInput(event->type()) && event->isInputEvent()) {
        const auto time = static_cast<QInputEvent*>(event)->timestamp();
        if (time != 0 && int32_t(uint32_t(time) - m_endTime) > 0) {
            drained();
            return false;
        }
    }
    if (event->type() == QEvent::Shortcut)
        return locks(watched); // sent by the toolkit's shortcut map, never spontaneous
    if (!isInput(event->type()) || !event->spontaneous() || !locks(watched))
        return false; // the program's own events, and input to what the work leaves free
    // Unanswered, so that the shortcut map still looks the key up: its
    // shortcut is judged on its own.
    if (event->type() == QEvent::ShortcutOverride)
        event->ignore();
    return true;
}

bool LongWorkInputFilter::locks(QObject* receiver) const {
    for (const QPointer<QObject>& c : m_commands)
        if (c == receiver)
            return true;
    return receiver->isWidgetType() && lockedWidget(static_cast<QWidget*>(receiver));
}

bool LongWorkInputFilter::lockedWidget(const QWidget* widget) const {
    auto holds = [widget](const QPointer<QWidget>& w) {
        return w && (w == widget || w->isAncestorOf(widget));
    };
    return std::any_of(m_widgets.begin(), m_widgets.end(), holds) &&
           std::none_of(m_spared.begin(), m_spared.end(), holds);
}
