#pragma once

#include <QSqlDatabase>
#include <QString>

// The two engines a register lives on: an SQLite file on one desk, a PostgreSQL server for an
// office. Statements are written once and told apart here only where the engines differ.
enum class SqlDialect { Sqlite, Postgres };

namespace SqlDialects {

SqlDialect of(const QSqlDatabase &db);
SqlDialect ofConnection(const QString &connectionName);

// The form of a text expression whose values are equal, and ordered, exactly as the file
// compares its text columns (COLLATE NOCASE): ASCII letters alike in either case, every other
// character by its code point. The file's form is the expression itself. On the server, lower()
// under ucs_basic (the C collation by a name that needs no quote marks, which a statement's
// text reads as text) folds ASCII letters only, where the column's own collation would fold
// full-width and accented letters too; it is immutable, so the docket indexes are built on it.
// expression is one operand: a name, a literal, a bound value, a call or a parenthesised whole.
QString folded(const QString &expression, SqlDialect dialect);

} // namespace SqlDialects
