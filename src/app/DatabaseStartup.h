#pragma once

#include "app/AppFolder.h"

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
        QString databasePath;
        int modeFlag = 0;
    };

    // createNew is the create-new-database command; it returns the new path or an empty text.
    static Outcome run(const AppFolder &folder, const std::function<QString()> &createNew);

private:
    static bool recoverWithoutTemplate(Outcome &outcome, const AppFolder &folder);
};
