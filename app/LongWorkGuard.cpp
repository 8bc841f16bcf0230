#include "app/LongWorkGuard.h"

#include "app/MenuIds.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

#include <new>
#include <system_error>

using namespace menuid;

LongWorkGuard::Rule LongWorkGuard::ruleFor(int id) {
    switch (id) {
    // Showing and hiding bars and windows, help, Exit (which waits for the
    // work) and the entries that only open a submenu.
    case VIEW_TOOL_BAR:
    case VIEW_STATUS_BAR:
    case VIEW_NAVIGATION_BAR:
    case VIEW_DRAW_PALETTE:
    case VIEW_EDIT_PALETTE:
    case VIEW_COLOR_BAR:
    case VIEW_FULL_SCREEN:
    case HELP_CONTENTS:
    case HELP_ABOUT:
    case FILE_EXIT:
    case RECORD_SOUND:
    case OBJECTS_DRAW_PALETTE:
    case OBJECTS_EDIT_PALETTE:
    case PASSWORD_SET:
    case PASSWORD_CHANGE:
    case PASSWORD_CLEAR:
        return FREE;
    // The sound controls and the windows that reach them.
    case SOUND_RECORD:
    case SOUND_STOP:
    case SOUND_PLAY:
    case SOUND_REWIND:
    case SOUND_FORWARD:
    case VIEW_RECORD_SOUND_CLIP:
    case PREFERENCES_AUDIO:
        return SOUND_OWN;
    default:
        return LOCKED;
    }
}

bool LongWorkGuard::lock(Work work, const QList<QAction*>& actions, const std::vector<QWidget*>& widgets,
                         const std::vector<QShortcut*>& shortcuts) {
    if (m_work != NONE || work == NONE)
        return false;
    m_work = work;
    for (QAction* a : actions)
        adopt(a);
    for (QWidget* w : widgets)
        if (w) {
            m_widgets.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
    for (QShortcut* s : shortcuts)
        if (s) {
            m_shortcuts.emplace_back(s, s->isEnabled());
            s->setEnabled(false);
        }
    return true;
}

void LongWorkGuard::adopt(QAction* action) {
    if (m_work == NONE || !action || m_actions.contains(action) ||
        !locks(ruleFor(action->data().toInt()), m_work))
        return;
    m_actions.insert(action, action->isEnabled());
    action->setEnabled(false);
}

void LongWorkGuard::unlock() {
    if (m_work == NONE)
        return;
    m_work = NONE;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.key()->setEnabled(it.value());
    m_actions.clear();
    for (auto& [w, on] : m_widgets)
        if (w)
            w->setEnabled(on);
    m_widgets.clear();
    for (auto& [s, on] : m_shortcuts)
        if (s)
            s->setEnabled(on);
    m_shortcuts.clear();
}

std::vector<QObject*> LongWorkGuard::lockedCommands() const {
    std::vector<QObject*> commands(m_actions.keyBegin(), m_actions.keyEnd());
    for (const auto& [s, on] : m_shortcuts)
        if (s)
            commands.push_back(s);
    return commands;
}

void LongWorkGuard::setEnabled(QAction* action, bool on) {
    if (!action)
        return;
    const auto at = m_actions.find(action);
    if (at != m_actions.end())
        *at = on;
    else
        action->setEnabled(on);
}

void LongWorkGuard::setEnabled(QWidget* widget, bool on) {
    if (!widget)
        return;
    for (auto& [w, after] : m_widgets)
        if (w == widget) {
            after = on;
            return;
        }
    widget->setEnabled(on);
}

std::string longwork::causeOf(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "not enough memory";
    if (const auto* s = dynamic_cast<const std::system_error*>(&e))
        return "a thread could not be started: " + s->code().message();
    return e.what();
}

bool longwork::run(const std::function<void()>& work, std::string& cause) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        cause = causeOf(e);
        return false;
    }
}
