#pragma once

#include <QSqlDatabase>
#include <QString>

class DatabaseAddress;
class QSqlDriver;
class QSqlError;
class QSqlQuery;

// The one way a connection to a server register is opened, for the program's connection and
// for every connection of its own (a copy, a compaction, a new register). A server that refuses
// is told apart by the SQLSTATE it sends and libpq's account of the connection, never by the
// words of a message, which follow the server's and the desk's languages.
//
// The server's notices (a "skipping" of a CREATE … IF NOT EXISTS) are not the user's concern
// and are not written to the error output, as libpq would.
class ServerOpener
{
public:
    // Makes db (added with the QPSQL driver) a connection to the address and opens it. False
    // with one sentence for the refusal and the server's own words below it.
    static bool open(QSqlDatabase &db, const DatabaseAddress &address, QString *error);

    // The sentence for a connection refused with that SQLSTATE (empty: none was sent), where
    // needsPassword tells that the server asked for a password that libpq did not have.
    static QString refusal(const QString &state, bool needsPassword, const DatabaseAddress &address);

    // True when the error came on a server connection that is gone (DatabaseError asks it): libpq has given the
    // connection up (the server ended this backend, went down or the network broke) and Qt's
    // driver has closed it, the server named a connection failure (SQLSTATE class 08) or Qt's
    // driver saw the connection fail.
    static bool lost(const QSqlDriver *driver, const QSqlError &error);
};
