#pragma once

#include <QString>

// The settings file sys.ini: line 1 the database path in double quotes, line 2 the mode flag
// (1 viewer, 0 administrator).
class SysIni
{
public:
    struct Contents
    {
        QString databasePath;
        int modeFlag = 0;
        int fieldsRead = 0; // 0 when the file is missing or unreadable
        QString error;      // why a file that is there could not be read
    };

    // Reads what the file holds; a missing second field leaves the mode at 0, and a mode other
    // than 1 counts as 0.
    static Contents read(const QString &path);
    static QByteArray bytes(const QString &databasePath, int modeFlag);
    static bool write(const QString &path, const QString &databasePath, int modeFlag, QString *error);
};
