#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What a database file declares, as the file itself says it: its tables, their columns, and the
// indexes and triggers that hang on a table. Every read is checked step by step, so that a
// damaged catalogue gives an error instead of a shorter list.
class DatabaseCatalog
{
public:
    struct Column
    {
        QString name;
        QString type;          // as declared, possibly empty
        bool notNull = false;
        QVariant defaultValue; // the SQL text of the default, null when there is none
        bool primaryKey = false;
    };

    static std::optional<QStringList> tables(QSqlDatabase db, QString *error);
    // The names of the columns of every table, by table, in one read: a server answers a
    // question on each table of its information schema slowly.
    static std::optional<QHash<QString, QStringList>> columnNames(QSqlDatabase db, QString *error);
    // The columns of table in their declared order (empty when there is no such table).
    static std::optional<QList<Column>> columns(QSqlDatabase db, const QString &table, QString *error);
    // The CREATE statements of the indexes and triggers of table that were declared by a
    // statement (not the ones the database makes for a constraint).
    static std::optional<QStringList> dependents(QSqlDatabase db, const QString &table, QString *error);
};
