#pragma once

#include <QSqlError>
#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

// What a refusal of the database means to the user: one Japanese sentence for each kind of
// failure (read-only, in use, disk full, damaged, …), with the driver's own text, which is
// English, at most in a detail line below it.
class DatabaseError
{
public:
    // The sentence and the detail line for the last failure of a query or of a connection, where
    // a server connection that is gone is told as lost.
    static QString of(const QSqlQuery &query);
    static QString of(const QSqlDatabase &db);

    // Tells whether the error came on a connection that is gone, which only the server's own
    // library can say. The server's opener installs it before its first connection opens; until
    // then there is no connection that could be lost.
    using LostTest = bool (*)(const QSqlDriver *driver, const QSqlError &error);
    static void judgeLostBy(LostTest test);

    // The sentence and the detail line. connectionLost tells that the connection the error
    // came on is gone (the caller knows it from the connection, which the error does not carry).
    static QString describe(const QSqlError &error, bool connectionLost = false);
    // The sentence alone.
    static QString sentence(const QSqlError &error, bool connectionLost = false);
    // "詳細: " and the driver's text; empty when the driver said nothing.
    static QString detail(const QSqlError &error);
    // SQLite's primary result code (SQLITE_BUSY, …) of an error of SQLite's; -1 for any other.
    static int sqliteCode(const QSqlError &error);
};
