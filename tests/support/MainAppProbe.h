#pragma once

#include "app/gui/MainApp.h"
#include "deadlines/gui/Allpre.h"
#include "records/Selection.h"
#include "records/gui/SubLists.h"

// What the window tests read of the main window beyond its named controls: the selection, the
// register it shows, whether a record is being added, the annuity row the payment dialog would
// open on; the list window beside it and the searches' guard; and a splash that does not wait.
struct MainAppProbe
{
    static Selection &selection(const MainApp &w) { return *w.m_selection; }
    static QString databasePath(const MainApp &w) { return w.m_databaseCommands.location().text(); }
    static bool isAdding(const MainApp &w) { return w.m_state.isAdding(); }
    static qint64 currentAnnuityKey(const MainApp &w) { return w.m_subLists->currentAnnuityKey(); }
    static Allpre &listWindow(MainApp &w) { return w.listWindow(); }
    static bool releaseDeadlineListToSearch(MainApp &w) { return w.releaseDeadlineListToSearch(); }
    static void setSplashMilliseconds(int milliseconds) { MainApp::s_splashMilliseconds = milliseconds; }
};
