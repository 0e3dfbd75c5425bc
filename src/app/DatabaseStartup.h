#pragma once

#include "common/AppFolder.h"
#include "files/RegisterLocation.h"

#include <QString>
#include <functional>

// Brings up the database connection at process start: the database named in sys.ini, or the
// template followed at once by the create-new-database command.
class DatabaseStartup
{
public:
    struct Outcome
    {
        bool connected = false;
        RegisterLocation location;
        int modeFlag = 0;
        // The database in use is the file named in sys.ini, and readWhileChecked read it.
        bool readWhileChecked = false;
    };

    // createNew is the create-new-database command, run when only the template could be
    // connected; what it returns is not needed, the connection afterwards tells what is in use.
    // readWhileChecked reads what the window shows first from the file named in sys.ini while
    // that file's quick check runs (Connection::Verdict::Later); it must not write. A damaged
    // file is refused after it as at any other open.
    static Outcome run(const AppFolder &folder, const std::function<void()> &createNew,
                       const std::function<void()> &readWhileChecked = [] {});

    // Connects the template, made from the schema when it is missing. A template that cannot be
    // used is reported, and the user then makes a new database from the schema or chooses an
    // existing one; connected stays false only when the user gives that up.
    static Outcome connectTemplate(const AppFolder &folder);

private:
    static bool recoverWithoutTemplate(Outcome &outcome, const AppFolder &folder);
};
