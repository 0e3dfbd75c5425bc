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

bool MenuShortcuts::isOwnToolWindow(const QWidget *window) const
{
    return window != m_window && window->windowType() == Qt::Tool && window->parentWidget()
        && window->parentWidget()->window() == m_window;
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    // Left unclaimed, the key goes to the shortcut of the menu entry.
    if (window == m_window)
        return isMenuShortcut(*key);
    // The platform lets the menu shortcuts of a window work in its tool windows too; there the
    // key is the tool window's own, delivered to it as a key like any other (F1 for its help).
    if (isOwnToolWindow(window) && isMenuShortcut(*key)) {
        key->accept();
        return true;
    }
    return false;
}
