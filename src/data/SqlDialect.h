#pragma once

#include <QSqlDatabase>
#include <QString>

// The two engines a register lives on: an SQLite file on one desk, a PostgreSQL server for an
// office. Statements are written once and told apart here only where the engines differ.
enum class SqlDialect { Sqlite, Postgres };

namespace SqlDialects {

SqlDialect of(const QSqlDatabase &db);
SqlDialect ofConnection(const QString &connectionName);

} // namespace SqlDialects
