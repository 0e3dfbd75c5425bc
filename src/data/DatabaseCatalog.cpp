#include "data/DatabaseCatalog.h"

#include "data/DatabaseError.h"
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// Runs a prepared query and hands every row to take; false with the reason when the query is
// refused or a step fails (which would otherwise look like the end of the rows).
bool readRows(QSqlQuery &query, const std::function<void(const QSqlQuery &)> &take, QString *error)
{
    if (!query.exec()) {
        if (error)
            *error = DatabaseError::describe(query.lastError());
        return false;
    }
    while (query.next())
        take(query);
    if (query.lastError().isValid()) {
        if (error)
            *error = DatabaseError::describe(query.lastError());
        return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> DatabaseCatalog::tables(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    QStringList names;
    if (!query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        if (error)
            *error = DatabaseError::describe(query.lastError());
        return std::nullopt;
    }
    if (!readRows(query, [&](const QSqlQuery &q) { names.append(q.value(0).toString()); }, error))
        return std::nullopt;
    return names;
}

std::optional<QList<DatabaseCatalog::Column>> DatabaseCatalog::columns(QSqlDatabase db, const QString &table, QString *error)
{
    QSqlQuery query(db);
    QList<Column> list;
    if (!query.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"))) {
        if (error)
            *error = DatabaseError::describe(query.lastError());
        return std::nullopt;
    }
    query.addBindValue(table);
    const bool ok = readRows(
        query,
        [&](const QSqlQuery &q) {
            list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() != 0, q.value(3),
                         q.value(4).toInt() != 0});
        },
        error);
    if (!ok)
        return std::nullopt;
    return list;
}

std::optional<QStringList> DatabaseCatalog::dependents(QSqlDatabase db, const QString &table, QString *error)
{
    QSqlQuery query(db);
    QStringList statements;
    if (!query.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                      "AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"))) {
        if (error)
            *error = DatabaseError::describe(query.lastError());
        return std::nullopt;
    }
    query.addBindValue(table);
    if (!readRows(query, [&](const QSqlQuery &q) { statements.append(q.value(0).toString()); }, error))
        return std::nullopt;
    return statements;
}
