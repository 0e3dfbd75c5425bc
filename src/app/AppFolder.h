#pragma once

#include <QString>

// The application folder (the executable's folder) and the files that lie in it.
class AppFolder
{
public:
    explicit AppFolder(QString folder);
    // The folder of the running executable.
    static AppFolder ofExecutable();

    const QString &path() const { return m_folder; }
    QString settingsFile() const;      // sys.ini
    QString templateDatabase() const;  // Data/source/DBS.mdb
    QString defaultDatabase() const;   // Data/MainDB.mdb
    QString keywordHistory() const;    // find.txt
    QString helpFile() const;          // HarvelonHelp.html

private:
    QString m_folder;
};
