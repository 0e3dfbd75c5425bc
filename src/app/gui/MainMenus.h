#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QToolBar;

// The menu bar and the toolbar Toolbar1 of the main window. Every entry is an action named
// after its command; the window connects the commands it has by these names. A toolbar button
// starts the command of its menu entry and follows that entry's enabled state.
class MainMenus
{
public:
    static QHash<QString, QAction *> build(QMainWindow &window);

private:
    static void buildToolbar(QMainWindow &window, const QHash<QString, QAction *> &actions);
};
