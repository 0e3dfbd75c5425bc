#include "data/DatabaseCatalog.h"

#include "files/DatabaseError.h"
#include "files/SqlDialect.h"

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
            *error = DatabaseError::of(query);
        return false;
    }
    while (query.next())
        take(query);
    if (query.lastError().isValid()) {
        if (error)
            *error = DatabaseError::of(query);
        return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> DatabaseCatalog::tables(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    QStringList names;
    const bool server = SqlDialects::of(db) == SqlDialect::Postgres;
    // The server's catalogue itself: its information schema lists only the tables that the
    // signed-in role has some right on, so a target would look empty with tables in it.
    if (!query.prepare(server ? QStringLiteral("SELECT relname FROM pg_catalog.pg_class"
                                               " WHERE relnamespace = current_schema()::regnamespace AND relkind IN ('r', 'p')"
                                               " ORDER BY relname")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    if (!readRows(query, [&](const QSqlQuery &q) { names.append(q.value(0).toString()); }, error))
        return std::nullopt;
    return names;
}

std::optional<QHash<QString, QStringList>> DatabaseCatalog::columnNames(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    QHash<QString, QStringList> names;
    const bool server = SqlDialects::of(db) == SqlDialect::Postgres;
    if (!query.prepare(server ? QStringLiteral("SELECT c.relname, a.attname FROM pg_catalog.pg_class c"
                                               " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid"
                                               " WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')"
                                               " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum")
                              : QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p"
                                               " WHERE m.type = 'table' ORDER BY m.name, p.cid"))) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    if (!readRows(query, [&](const QSqlQuery &q) { names[q.value(0).toString()].append(q.value(1).toString()); }, error))
        return std::nullopt;
    return names;
}

std::optional<QList<DatabaseCatalog::Column>> DatabaseCatalog::columns(QSqlDatabase db, const QString &table, QString *error)
{
    QSqlQuery query(db);
    QList<Column> list;
    const bool server = SqlDialects::of(db) == SqlDialect::Postgres;
    // The server's catalogue tells no key of a column; only the file's upgrade asks for it.
    if (!query.prepare(server ? QStringLiteral("SELECT column_name, data_type, is_nullable = 'NO', column_default, 0"
                                               " FROM information_schema.columns WHERE table_schema = current_schema()"
                                               " AND table_name = ? ORDER BY ordinal_position")
                              : QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"))) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    query.addBindValue(table);
    const bool ok = readRows(
        query,
        [&](const QSqlQuery &q) {
            list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(), q.value(3),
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
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    query.addBindValue(table);
    if (!readRows(query, [&](const QSqlQuery &q) { statements.append(q.value(0).toString()); }, error))
        return std::nullopt;
    return statements;
}
