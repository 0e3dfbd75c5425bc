#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// The shortcuts of a window's menus work wherever the focus is. A text box claims the keys of
// its own editing commands (Shift+Del, Ctrl+Ins, …) before any menu sees them, even when it is
// read-only; in this window a key that an available menu entry carries goes to the entry. The
// window's tool windows (the date helper, the entry dialogs) keep their keys: the window's
// commands are not run from them.
class MenuShortcuts : public QObject
{
    Q_OBJECT

public:
    static void keepFor(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuShortcuts(QWidget *window);
    bool isMenuShortcut(const QKeyEvent &key) const;
    bool isOwnToolWindow(const QWidget *window) const;

    QWidget *m_window;
};
