#pragma once

#include <QSqlDatabase>
#include <QString>

// The one database connection of the program (cnQuelPatent). Every query runs on it; only
// the start-up and the database file commands open and close it.
class Connection
{
public:
    static const QString name;

    // Closes any open database and opens the file at path. The file must exist, be a database,
    // pass SQLite's quick check and hold every table and column of Schema; a file of an earlier
    // version is then upgraded (SchemaUpgrade). Otherwise false is returned with the reason in
    // *error and no database is open.
    static bool open(const QString &path, QString *error);
    static void close();
    static bool isOpen();
    static QSqlDatabase database();
    static QString path();
    // While connected the program holds the database's lock (DatabaseLock). When another
    // program held it at connecting, this names that program; otherwise it is empty.
    static QString otherHolder();
    // What was tidied or found beside the database at connecting (RegisterLeftovers); empty
    // when there was nothing.
    static QString leftoverReport();
    // The last open was refused because a compaction is at work on the file; it may be tried
    // again once the compaction has ended.
    static bool refusedForCompaction();
};
