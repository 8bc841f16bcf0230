#include "app/LongWorkInputFilter.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#undef KeyPress // QEvent's below
#undef KeyRelease

#include <algorithm>

namespace {

// Posted by the native filter once the end marker is back.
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
    ++m_end; // a drain still under way ends with this work's end
}

void LongWorkInputFilter::end() {
    if (m_state != LOCKED)
        return;
    const WId window = m_window ? m_window->internalWinId() : 0;
    if (!m_display || !m_endAtom || !window) {
        m_state = IDLE; // no X connection, or no window on it: nothing queued there
        return;
    }
    // The server sends the marker after all it had sent before; the
    // toolkit hands the events on in that order.
    m_state = DRAINING;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = m_endAtom;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(m_end);
    XSendEvent(m_display, Window(window), False, NoEventMask, &e);
    XFlush(m_display);
}

bool LongWorkInputFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !m_endAtom)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != m_endAtom || client->format != 32)
        return false;
    // The input before it is with the toolkit now, and reaches the widgets
    // before a posted event.
    QCoreApplication::postEvent(this, new DrainedEvent(client->data.data32[0]));
    return true;
}

void LongWorkInputFilter::customEvent(QEvent* event) {
    if (event->type() != kDrained)
        return;
    if (m_state == DRAINING && static_cast<DrainedEvent*>(event)->end == m_end)
        m_state = IDLE;
}

bool LongWorkInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (m_state == IDLE)
        return false;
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
