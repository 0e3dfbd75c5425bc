#pragma once

#include <QString>

// The settings file sys.ini: line 1 the database in use in double quotes (a file's path or a
// server's address), line 2 the mode flag (1 viewer, 0 administrator).
class SysIni
{
public:
    struct Contents
    {
        QString database;
        int modeFlag = 0;
        int fieldsRead = 0; // 0 when the file is missing or unreadable
        QString error;      // why a file that is there could not be read
    };

    // Reads what the file holds; a missing second field leaves the mode at 0, and a mode other
    // than 1 counts as 0.
    static Contents read(const QString &path);
    static QByteArray bytes(const QString &database, int modeFlag);
    static bool write(const QString &path, const QString &database, int modeFlag, QString *error);
};
