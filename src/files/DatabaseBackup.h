#pragma once

#include <QDate>
#include <QString>

// Copies a database file so that the target name only ever holds a complete, sound database.
// The copy is made with SQLite's online backup from a connection of its own, inside one read
// transaction: it is the state of the last commit even while the program's connection has the
// file open, and it is never a mixture of two states. The copy is written beside the target
// under a temporary name, opened again and checked (PRAGMA quick_check and the row count of
// every table against the source), and only then renamed over the target. Any failure, a full
// disk included, removes the temporary file and leaves the target as it was.
class DatabaseBackup
{
public:
    static bool copy(const QString &source, const QString &target, QString *error);

    // The name of a backup made on day: the database's path less its last four characters
    // (its ".mdb") followed by the date as yyyyMMdd and ".mdb".
    static QString datedName(const QString &databasePath, const QDate &day);

    // True when both names lead to one file (links followed), or name the same place when
    // neither exists yet.
    static bool sameFile(const QString &a, const QString &b);
};
