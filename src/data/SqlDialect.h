#pragma once

#include <QSqlDatabase>
#include <QString>

// The two engines a register lives on: an SQLite file on one desk, a PostgreSQL server for an
// office. Statements are written once and told apart here only where the engines differ.
enum class SqlDialect { Sqlite, Postgres };

namespace SqlDialects {

SqlDialect of(const QSqlDatabase &db);
SqlDialect ofConnection(const QString &connectionName);

// An identifier as a statement names it. The server folds unquoted names to lower case, and
// its tables are made with ASCII letters in lower case (tel, id), so that a statement's TEL and
// a quoted "TEL" name the same column, as they do in the file.
QString quotedName(const QString &name, SqlDialect dialect);

} // namespace SqlDialects
