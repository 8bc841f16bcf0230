// The author's input while a long piece of work holds the lock, eaten before
// it reaches a widget: the work lets events through (paints, its progress,
// a close held back for after), but no key, button, motion, wheel, drop or
// shortcut aimed at what it locks. Input the X server sent before the work
// ended is eaten too, though the toolkit delivers it after: until an event
// the program sends itself at the end comes back through the same queue
// (input the server stamped later goes through), or a bound has passed (the
// window gone, the event lost).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <vector>

struct _XDisplay;
class QWidget;

class LongWorkInputFilter : public QObject, public QAbstractNativeEventFilter {
  public:
    // What a work locks: input to `widgets` and to what lies in them, but for
    // `spared` and what lies in those; and the shortcuts of `commands`.
    struct Scope {
        std::vector<QWidget*> widgets;
        std::vector<QWidget*> spared;
        std::vector<QObject*> commands;
    };

    // `window` carries the end of a work through the X server; `display` is
    // the toolkit's X connection (none off X: nothing is queued there).
    LongWorkInputFilter(QWidget* window, _XDisplay* display);
    ~LongWorkInputFilter() override;

    // Eats the author's input to `scope` from now on.
    void begin(const Scope& scope);
    // The work has ended: input that came before it goes on being eaten
    // until the server has sent all of it, for `drainBoundMs` at most.
    void end();
    // Input is eaten now: a work runs, or its input is not all in yet.
    bool eating() const { return m_state != IDLE; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

    // How long the end waits for its marker at most.
    static constexpr int drainBoundMs = 2000;

  private:
    enum State { IDLE, LOCKED, DRAINING };
    void drained();
    bool locks(QObject* receiver) const;
    bool lockedWidget(const QWidget* widget) const;

    QPointer<QWidget> m_window;
    _XDisplay* m_display = nullptr;
    unsigned long m_endAtom = 0;
    State m_state = IDLE;
    uint32_t m_end = 0;           // the end marker the drain waits for
    int m_inputOpcode = 0;        // the X input extension's
    uint32_t m_lastInputTime = 0; // of the last input the server sent
    uint32_t m_endTime = 0;       // of the last input before the marker
    bool m_endTimeKnown = false;
    QTimer m_drainBound;
    std::vector<QPointer<QWidget>> m_widgets, m_spared;
    std::vector<QPointer<QObject>> m_commands;
};
