#pragma once

class Selection;

// The bulk maintenance commands of the main window's menu "オプション(&O)" over the current
// selection: 出願IDの修正, ファイルリンク先の変更 and 全削除, with their questions and messages.
// Each change is one transaction. The window stores or drops its record before, and shows the
// selection again after.
class MaintenanceCommands
{
public:
    enum class Command { Renumber, ChangeLinks, DeleteAll };

    struct Outcome
    {
        int deleted = 0;         // applications that went
        bool addFollows = false; // the window's add command runs next
    };

    explicit MaintenanceCommands(Selection &selection);

    Outcome run(Command command);

private:
    void renumber();
    void changeLinks();
    Outcome deleteAll();

    Selection &m_selection;
};
