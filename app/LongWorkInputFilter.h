// The author's input while a long piece of work holds the lock, eaten before
// it reaches a widget: the work lets events through (paints, its progress,
// a close held back for after), but no key, button, motion, wheel, drop or
// shortcut aimed at what it locks. Input the X server sent before the work
// ended is eaten too, though the toolkit delivers it after: until an event
// the program sends itself at the end comes back through the same queue.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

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
    // until the server has sent all of it.
    void end();
    // Input is eaten now: a work runs, or its input is not all in yet.
    bool eating() const { return m_state != IDLE; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

  private:
    enum State { IDLE, LOCKED, DRAINING };
    bool locks(QObject* receiver) const;
    bool lockedWidget(const QWidget* widget) const;

    QPointer<QWidget> m_window;
    _XDisplay* m_display = nullptr;
    unsigned long m_endAtom = 0;
    State m_state = IDLE;
    uint32_t m_end = 0; // the end marker the drain waits for
    std::vector<QPointer<QWidget>> m_widgets, m_spared;
    std::vector<QPointer<QObject>> m_commands;
};
