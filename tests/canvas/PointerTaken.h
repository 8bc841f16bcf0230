// What the application has taken from the pointer, for tests that send real
// pointer events through the X server and wait until the widgets have them.
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>

namespace canvastest {

// Install on the application. Counted on the windows the events reach
// first, so that each X event counts once.
class PointerTaken : public QObject {
  public:
    QPoint lastMove{-1, -1}; // global
    bool pressed = false;
    int releases = 0;

  protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (!receiver->isWindowType())
            return false;
        if (e->type() == QEvent::MouseMove)
            lastMove = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        else if (e->type() == QEvent::MouseButtonPress)
            pressed = true;
        else if (e->type() == QEvent::MouseButtonRelease) {
            pressed = false;
            ++releases;
        }
        return false;
    }
};

} // namespace canvastest
