#pragma once

#include <QString>

// The application folder and the files that lie in it.
//
// A portable program (its folder writable: the build folder, a copy on a USB stick) keeps
// everything beside itself, as the settings format expects. An installed program (one with
// the shared data folder ../share/harvelon beside its folder, as /usr/bin has) keeps what it
// writes (sys.ini, find.txt, Data/MainDB.mdb) in the user's data folder $XDG_DATA_HOME/Harvelon
// (~/.local/share/Harvelon) and reads the template and the help page from the shared data
// folder. A portable copy in a folder it cannot write reads them beside itself instead.
// Settings are read from the user's sys.ini; until there is one, from a sys.ini beside an
// installed or read-only program, so that an office can name its database for every user.
class AppFolder
{
public:
    // Everything beside the program, in folder.
    explicit AppFolder(QString folder);

    // What the rule looks at: the executable's folder, whether the user may write it, whether
    // the shared data folder lies beside it, and the user's environment.
    struct Situation
    {
        QString executableFolder;
        bool executableFolderWritable = false;
        bool sharedDataPresent = false; // <executable folder>/../share/harvelon
        QString xdgDataHome;            // as in the environment; empty when unset
        QString home;
    };
    static AppFolder resolve(const Situation &situation);
    // The folder of the running executable, by the rule above.
    static AppFolder ofExecutable();

    const QString &path() const { return m_folder; }
    QString settingsFile() const;      // sys.ini: written at shutdown
    QString settingsToRead() const;    // sys.ini read at start (see above)
    QString templateDatabase() const;  // Data/source/DBS.mdb, or the shared DBS.mdb
    QString defaultDatabase() const;   // Data/MainDB.mdb
    QString keywordHistory() const;    // find.txt
    QString helpFile() const;          // HarvelonHelp.html, beside or shared

    // Makes the folder and its Data folder, so that the first save dialog opens there and
    // sys.ini can be written at shutdown.
    bool makeFolders(QString *error) const;

private:
    AppFolder(QString folder, QString templateDatabase, QString helpFile, QString settingsBesideProgram);

    QString m_folder;
    QString m_templateDatabase;
    QString m_helpFile;
    // Beside an installed or read-only program: the settings a user starts from.
    QString m_settingsBesideProgram;
};
