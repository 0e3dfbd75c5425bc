#pragma once

#include "BenchTiming.h"
#include "files/SqliteFile.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <sqlite3.h>

// The floors the benches measure against: statements run through SQLite's own interface, on the
// very connection the program uses. A failure stops the measurement.
class BareSqlite
{
public:
    static sqlite3 *handleOf(const QSqlDatabase &db)
    {
        sqlite3 *handle = SqliteFile::handleOf(db);
        Timing::require(handle != nullptr, QStringLiteral("handle"), QStringLiteral("not a SQLite connection"));
        return handle;
    }

    // The statement prepared; the caller finalizes it.
    static sqlite3_stmt *prepared(sqlite3 *db, const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        Timing::require(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK,
                        QStringLiteral("sqlite3_prepare_v2"), QString::fromUtf8(sqlite3_errmsg(db)));
        return statement;
    }
};
