#pragma once

#include "files/RegisterLocation.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Moves a whole register from one engine to the other (a file onto a server, a server onto a
// file; file to file and server to server as well). The source is read in one snapshot and
// never written; the target must be empty (a server database without tables, or a path where
// no file lies yet) and receives everything in one transaction: the tables, every row with its
// key and version, and the key counters, so that a key once given is never given again. Before
// the transaction is committed the rows are counted and summed (SHA-256 over every value) on
// both sides; any difference rolls the target back. A failed copy leaves no file behind and no
// table on a server.
class OwnConnection;

class RegisterCopy
{
public:
    struct TableRows
    {
        QString table;
        qint64 rows = 0;
    };

    // The rows copied per table, in the order of
    // Schema::tables(); nullopt with the reason in *error.
    static std::optional<QList<TableRows>> run(const RegisterLocation &from, const RegisterLocation &to, QString *error);

    // The target of a copy opened and its transaction begun: an empty server database, or a
    // file written under a name of its own beside the target (*written) and given the
    // target's name only when complete (settleTarget).
    static bool openTarget(OwnConnection &target, const RegisterLocation &to, QString *written, QString *error);
    // Once the target's connection is closed: a complete file given the target's name, an
    // incomplete one removed. False when the copy is not complete (then or now), with what
    // went wrong appended to *error.
    static bool settleTarget(const QString &written, const QString &to, bool complete, QString *error);
    // Sets the counter of a table's key, so that the next key given is above highest.
    static bool setHighestKey(QSqlDatabase db, const QString &table, qint64 highest, QString *error);
};
