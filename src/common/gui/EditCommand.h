#pragma once

// The edit menu's commands on the box that has the focus (a line or a text box); other widgets
// take none of them. Cut and copy need a selection; an empty clipboard pastes nothing.
class EditCommand
{
public:
    enum Command { Undo, Cut, Copy, Paste };

    static void run(Command command);
};
