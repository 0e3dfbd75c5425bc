#include "common/gui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

MenuShortcuts::MenuShortcuts(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The box with the focus hears of the key first; only an application-wide filter comes
    // before it.
    qApp->installEventFilter(this);
}

void MenuShortcuts::keepFor(QWidget *window)
{
    new MenuShortcuts(window);
}

bool MenuShortcuts::isMenuShortcut(const QKeyEvent &key) const
{
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction *> actions = m_window->findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // Left unclaimed, the key goes to the shortcut of the menu entry.
    return static_cast<QWidget *>(watched)->window() == m_window && isMenuShortcut(*static_cast<QKeyEvent *>(event));
}
