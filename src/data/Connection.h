#pragma once

#include "files/RegisterLocation.h"

#include <QSqlDatabase>
#include <QString>

// The one database connection of the program (cnQuelPatent). Every query runs on it; only
// the start-up and the database file commands open and close it.
class Connection
{
public:
    static const QString name;

    // Closes any open database and opens the register at location: an SQLite file, or a database
    // on a server. A file must exist, be a
    // database, pass SQLite's quick check and hold every table and column of Schema; a file of
    // an earlier version is then upgraded (SchemaUpgrade). A server's database must hold every
    // table and column. Otherwise false is returned with the reason in *error and no database
    // is open.
    //
    // The quick check reads the whole file. With Verdict::Later it runs on a connection and a
    // thread of its own while the caller reads what it shows first, and the file is only read
    // until takeVerdict() has passed it; a file that needs upgrading waits for the verdict
    // inside open. A server has no such check.
    //
    // A program that writes the register tidies what an interrupted compaction or copy left
    // beside it (RegisterLeftovers) when it is the only one at the file; one that only reads
    // (Purpose::Reading) removes nothing and only names what it found.
    enum class Verdict { AtOpen, Later };
    enum class Purpose { Writing, Reading };
    static bool open(const RegisterLocation &location, QString *error, Verdict verdict = Verdict::AtOpen, Purpose purpose = Purpose::Writing);
    // Waits for the quick check that open() left running. A damaged file is then closed and
    // false returned with the same reason open() gives for it; true when no check is pending.
    static bool takeVerdict(QString *error);
    static void close();
    static bool isOpen();
    static QSqlDatabase database();
    // The register open, as given to open(); none when no register is open.
    static const RegisterLocation &location();
    // When the server grants the signed-in role no writes, why the program works as a viewer;
    // empty otherwise.
    static QString writeRefusal();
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
