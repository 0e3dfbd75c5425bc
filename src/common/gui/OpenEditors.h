#pragma once

class QWidget;

// A grid cell whose editor is still open holds what was typed only in the editor: it reaches
// the grid's rows when the editor closes, which a click elsewhere does but a menu command, a
// shortcut or closing the window does not.
class OpenEditors
{
public:
    // Writes the open cell editors of every grid in window into their rows and closes them, as
    // Enter would.
    static void commit(QWidget *window);
};
