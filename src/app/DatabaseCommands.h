#pragma once

#include "common/AppFolder.h"
#include "files/RegisterLocation.h"

#include <QString>

#include <functional>

class QDate;

// The main window's database-file commands without the window: which database it works on,
// what each command leaves it to show, and the rules that hold whatever window runs them. The
// template takes no applications; a pending record is settled on closing without keeping a
// logout waiting.
class DatabaseCommands
{
public:
    explicit DatabaseCommands(AppFolder folder);

    const RegisterLocation &location() const { return m_location; }
    // The window now shows this database.
    void adopt(const RegisterLocation &location) { m_location = location; }

    // What the window shows once a command is over.
    enum class Next {
        Same,          // nothing changed
        Connected,     // Connection::location(): the new or chosen database, or whatever was connected again
        PreviousAgain, // the database in use, connected again after a refused switch
    };
    struct Outcome
    {
        Next next = Next::Same;
        RegisterLocation location; // with Connected: the database to show
        // A switch is told once the window shows the database it switched to.
        bool switched = false;
        // A new database is ready for its first application: the add command starts it, so
        // what the user types has a row to go into.
        bool startAdding = false;
    };

    // Makes a new database and connects to it. A new file that did not connect leaves the
    // previous database connected again, or the template when the previous one has gone.
    Outcome create();
    void backup(const QDate &today) const;
    // Connects to a database the user chooses and tells that it did.
    Outcome switchDatabase();
    // Tells of a finished switch; nothing for any other outcome.
    void tellSwitched(const Outcome &outcome) const;

    // The template is what every new database is made from: it takes no applications, and
    // where it is installed it cannot be written at all.
    bool templateInUse() const;
    // Asked when a record is stored into the template: true when the user wants a working
    // database made instead (what was typed is then discarded).
    bool offerDatabaseInsteadOfTemplate() const;

    // A pending record when the window closes. storeQuietly stores without a message and says
    // whether it did; store is the store command, which tells its own refusals.
    struct PendingRecord
    {
        std::function<bool()> storeQuietly;
        std::function<bool()> store;
        std::function<void()> discard;
    };
    // At a logout nothing is asked: the record is stored when it can be and discarded otherwise.
    // Else the user is asked whether to store it. False only when a store the user asked for was
    // refused: the window then stays.
    static bool settleOnClose(bool shutdown, const PendingRecord &record);

private:
    AppFolder m_folder;
    RegisterLocation m_location;
};
