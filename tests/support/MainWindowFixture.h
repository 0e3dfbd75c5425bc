#pragma once

#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "support/MainAppProbe.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "support/TestDatabase.h"

#include <QtTest>
#include <memory>

// What a window test of the main window stands on: scripted messages and pickers, a fixed
// clock, a fresh database in a temporary application folder, and the window started on it
// as the program starts it (sys.ini naming the database, the load steps, shown).
struct MainWindowFixture
{
    ScriptedMessages messages;
    ScriptedPickers pickers;
    FixedClock clock;
    std::unique_ptr<TestDatabase> db;

    explicit MainWindowFixture(const QDate &today = QDate(2026, 12, 15))
        : clock(today)
    {
    }

    // For a test's init(): new services and a new database.
    bool reset()
    {
        messages = ScriptedMessages();
        pickers = ScriptedPickers();
        UiServices::install(&messages, &pickers, &clock);
        MainAppProbe::setSplashMilliseconds(0);
        db = std::make_unique<TestDatabase>();
        return db->isValid();
    }

    // mode as sys.ini keeps it: 0 administrator, 1 viewer. Null when the window could not start.
    std::unique_ptr<MainApp> start(int mode = 0) const { return startOn(db->databasePath(), mode); }

    // The window started on the register sys.ini names: a file's path or a server's address.
    std::unique_ptr<MainApp> startOn(const QString &location, int mode = 0) const
    {
        const AppFolder folder(db->folder());
        if (!SysIni::write(folder.settingsFile(), location, mode, nullptr))
            return nullptr;
        auto window = std::make_unique<MainApp>(folder);
        if (!window->startUp())
            return nullptr;
        window->show();
        return window;
    }
};
