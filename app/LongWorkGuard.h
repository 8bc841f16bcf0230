// What the main window locks while a long piece of work (a make, an open, a
// sound transfer) lets events through: every menu item but those that only
// show things, the tool bars, the canvas, the frame strip and the frame
// accelerators. A locked item keeps the last state asked for meanwhile and
// takes it when the work ends. An item the rules do not name is locked.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QObject;
class QShortcut;
class QWidget;

class LongWorkGuard {
  public:
    enum Work { NONE, MAKE, OPEN, SOUND };
    // LOCKED in every work; FREE never; SOUND_OWN left to a sound transfer,
    // which sets its own controls, and locked in the others.
    enum Rule { LOCKED, FREE, SOUND_OWN };

    // The rule of a menu item by its id; unknown ids (recent files, items
    // added later) are locked.
    static Rule ruleFor(int id);
    static bool locks(Rule rule, Work work) { return rule == LOCKED || (rule == SOUND_OWN && work != SOUND); }

    // Locks the items, the widgets and the shortcuts for `work`; false when
    // a work already holds the lock.
    bool lock(Work work, const QList<QAction*>& actions, const std::vector<QWidget*>& widgets,
              const std::vector<QShortcut*>& shortcuts);
    // Every item back in the state last asked for.
    void unlock();

    Work work() const { return m_work; }
    bool locked() const { return m_work != NONE; }
    // The items and the shortcuts the lock holds.
    std::vector<QObject*> lockedCommands() const;

    // An item added while the lock is held is locked as its rule says.
    void adopt(QAction* action);
    // On or off now, or when the work ends if the lock holds it.
    void setEnabled(QAction* action, bool on);
    void setEnabled(QWidget* widget, bool on);

  private:
    Work m_work = NONE;
    QHash<QAction*, bool> m_actions;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgets;
    std::vector<std::pair<QPointer<QShortcut>, bool>> m_shortcuts;
};

namespace longwork {

// The cause a box gives for what escaped a long work: no memory, a thread
// that could not be started, or the exception's own text.
std::string causeOf(const std::exception& e);

// Runs `work`; false, with the cause of what escaped it, when it threw.
bool run(const std::function<void()>& work, std::string& cause);

} // namespace longwork
