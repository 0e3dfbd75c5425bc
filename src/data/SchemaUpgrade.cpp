#include "data/SchemaUpgrade.h"

#include "common/Failure.h"
#include "data/DatabaseCatalog.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/TextOrder.h"
#include "files/DatabaseError.h"
#include "files/SqlName.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

bool run(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return fail(error, DatabaseError::of(query));
    return true;
}

// A compound SELECT compares with the collation of its first operand, so 'a' and 'A' collapse
// into one row exactly when the column ignores case. No row of the table is read.
std::optional<bool> columnIgnoresCase(QSqlDatabase db, const QString &table, const QString &column, QString *error)
{
    QSqlQuery query(db);
    const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT %1 FROM %2 WHERE 0 UNION SELECT 'a' UNION SELECT 'A')")
                            .arg(SqlName::quoted(column), SqlName::quoted(table));
    if (!query.exec(sql) || !query.next()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return query.value(0).toInt() == 1;
}

// A table of an earlier version lacks the program's own key or version, or compares its text
// with regard to case.
std::optional<bool> needsUpgrade(QSqlDatabase db, const Schema::Table &table, QString *error)
{
    const std::optional<QList<DatabaseCatalog::Column>> stored = DatabaseCatalog::columns(db, table.name, error);
    if (!stored)
        return std::nullopt;
    const QString key = Schema::keyOf(table.name);
    // The name alone is not enough here: the column must also be the primary key, since only then
    // does it stand for the row's identity.
    const bool hasKey = std::any_of(stored->begin(), stored->end(), [&](const DatabaseCatalog::Column &c) {
        return c.primaryKey && TextOrder::equal(c.name, key);
    });
    const bool hasVersion = std::any_of(stored->begin(), stored->end(), [](const DatabaseCatalog::Column &c) {
        return TextOrder::equal(c.name, Schema::versionColumn);
    });
    if (!hasKey || !hasVersion)
        return true;
    // The collation probe runs one query per text column, so it comes after the catalogue check
    // and stops at the first column that regards case.
    for (const Schema::Column &column : table.columns) {
        if (!Schema::ignoresCase(column))
            continue;
        const std::optional<bool> ignores = columnIgnoresCase(db, table.name, column.name, error);
        if (!ignores)
            return std::nullopt;
        if (!*ignores)
            return true;
    }
    return false;
}

// The result points into table.columns and is valid only as long as that list is; null means the
// stored column is one Schema does not declare.
const Schema::Column *declared(const Schema::Table &table, const QString &name)
{
    const auto it = std::find_if(table.columns.begin(), table.columns.end(),
                                 [&](const Schema::Column &c) { return TextOrder::equal(c.name, name); });
    return it == table.columns.end() ? nullptr : &*it;
}

// A column that the program does not declare keeps its own declaration.
QString ownDeclaration(const DatabaseCatalog::Column &column)
{
    QString text = SqlName::quoted(column.name);
    if (!column.type.isEmpty())
        text += u' ' + column.type;
    if (column.notNull)
        text += QStringLiteral(" NOT NULL");
    // The default goes in unquoted, so it has to be SQL text already; a null variant means that
    // the column has none.
    if (!column.defaultValue.isNull())
        text += QStringLiteral(" DEFAULT ") + column.defaultValue.toString();
    return text;
}

std::optional<QVariant> sequenceOf(QSqlDatabase db, const QString &table, QString *error)
{
    const std::optional<QStringList> tables = DatabaseCatalog::tables(db, error);
    if (!tables)
        return std::nullopt;
    if (!tables->contains(QStringLiteral("sqlite_sequence")))
        return QVariant();
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"))) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    query.addBindValue(table);
    if (!query.exec()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    if (query.next())
        return query.value(0);
    if (query.lastError().isValid()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return QVariant();
}

// The counter of an AUTOINCREMENT key goes on from where it was, even past deleted rows, so
// that a key once given is never given again.
bool restoreSequence(QSqlDatabase db, const QString &table, const QVariant &sequence, QString *error)
{
    if (sequence.isNull())
        return true;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?")))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(sequence);
    query.addBindValue(table);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    if (query.numRowsAffected() > 0)
        return true;
    if (!query.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)")))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(table);
    query.addBindValue(sequence);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    return true;
}

// Must run inside the caller's transaction: between the drop and the rename the table does not
// exist under its own name.
bool rebuild(QSqlDatabase db, const Schema::Table &table, QString *error)
{
    // All three are read before any change, because DROP TABLE takes the indexes, the triggers and
    // the counter entry with it.
    const std::optional<QList<DatabaseCatalog::Column>> columns = DatabaseCatalog::columns(db, table.name, error);
    const std::optional<QStringList> dependents = DatabaseCatalog::dependents(db, table.name, error);
    const std::optional<QVariant> sequence = sequenceOf(db, table.name, error);
    if (!columns || !dependents || !sequence)
        return false;

    // Both lists follow the stored column order, so a rebuilt table keeps the positions of its
    // columns.
    QStringList declarations;
    QStringList names;
    const QString key = Schema::keyOf(table.name);
    bool hasKey = false;
    bool hasVersion = false;
    for (const DatabaseCatalog::Column &column : *columns) {
        const Schema::Column *known = declared(table, column.name);
        hasKey = hasKey || TextOrder::equal(column.name, key);
        hasVersion = hasVersion || TextOrder::equal(column.name, Schema::versionColumn);
        // A key that is itself a declared column, such as the annuities' ID, falls through to the
        // last branch and gets its declaration from Schema.
        if (TextOrder::equal(column.name, key) && !known)
            declarations.append(Schema::keyDeclaration());
        else if (TextOrder::equal(column.name, Schema::versionColumn))
            declarations.append(Schema::versionDeclaration());
        else
            declarations.append(known ? Schema::columnDeclaration(table, *known) : ownDeclaration(column));
        names.append(SqlName::quoted(column.name));
    }
    // The rows keep their identities: a file of an earlier version gets its rowids as keys.
    if (!hasKey)
        declarations.prepend(Schema::keyDeclaration());
    // The new version column is not among the copied names, so existing rows take its value from
    // the default in the declaration.
    if (!hasVersion)
        declarations.append(Schema::versionDeclaration());
    // For columns a and b without a key this gives rowid, "a", "b". The same list serves both
    // sides of the copy: it reads the old table's hidden rowid and writes the new table's key.
    const QString copied = (hasKey ? QString() : QStringLiteral("rowid, ")) + names.join(QStringLiteral(", "));

    const QString newName = table.name + QStringLiteral("__upgrade");
    // The arg() overload with several arguments fills all placeholders in one pass, so a percent
    // sign in a column name is not taken for another placeholder.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE %1 (%2)").arg(SqlName::quoted(newName), declarations.join(QStringLiteral(", "))),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(SqlName::quoted(newName), copied, SqlName::quoted(table.name)),
        QStringLiteral("DROP TABLE %1").arg(SqlName::quoted(table.name)),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlName::quoted(newName), SqlName::quoted(table.name)),
    };
    // The dependents come last because their statements name the table by its final name.
    for (const QString &sql : statements + *dependents) {
        if (!run(db, sql, error))
            return false;
    }
    return restoreSequence(db, table.name, *sequence, error);
}

// The pointers refer to the list that Schema::tables() returns by reference. One table that cannot
// be examined fails the whole scan.
std::optional<QList<const Schema::Table *>> pendingTables(QSqlDatabase db, QString *error)
{
    QList<const Schema::Table *> pending;
    for (const Schema::Table &table : Schema::tables()) {
        const std::optional<bool> needed = needsUpgrade(db, table, error);
        if (!needed)
            return std::nullopt;
        if (*needed)
            pending.append(&table);
    }
    return pending;
}

// The declared text columns that a server register of an earlier version holds as citext,
// table by table. citext folds full-width and accented letters as well, and its equality folds
// them by the database's locale whatever the column's collation.
std::optional<QList<std::pair<QString, QStringList>>> citextColumns(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                                   " JOIN pg_type t ON t.oid = a.atttypid"
                                   " WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')"
                                   " AND a.attnum > 0 AND NOT a.attisdropped AND t.typname = 'citext'"))) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    QList<std::pair<QString, QStringList>> found;
    for (const Schema::Table &table : Schema::tables())
        found.append({table.name, {}});
    while (query.next()) {
        // The server keeps a name of ASCII letters that was written without quote marks in
        // small letters (TEL as tel).
        const Schema::Table *table = Schema::table(query.value(0).toString());
        const Schema::Column *column = table ? declared(*table, query.value(1).toString()) : nullptr;
        if (!column || !Schema::ignoresCase(*column))
            continue;
        for (auto &[name, columns] : found) {
            if (name == table->name)
                columns.append(query.value(1).toString());
        }
    }
    if (query.lastError().isValid()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    found.removeIf([](const std::pair<QString, QStringList> &table) { return table.second.isEmpty(); });
    return found;
}

// Whether the desk's role owns every table of the register, which only an owner may alter.
std::optional<bool> ownsTables(QSqlDatabase db, QString *error)
{
    QStringList names;
    for (const Schema::Table &table : Schema::tables())
        names.append(StatementTranslator::quoted(table.name));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT bool_and(pg_has_role(relowner, 'USAGE')) FROM pg_class"
                                   " WHERE relnamespace = current_schema()::regnamespace AND relkind IN ('r', 'p')"
                                   " AND relname IN (%1)")
                        .arg(names.join(QStringLiteral(", "))))
        || !query.next()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return query.value(0).toBool();
}

// A server register of an earlier version gets text columns and the folded docket indexes, in
// one transaction. Its statements mean the same before: they compare folded texts whatever the
// column's type, so a desk that does not own the tables (a viewer's, above all) reads it
// correctly as it stands, only without the new indexes, and leaves the upgrade to a desk that
// owns them. Another desk's open read holds the tables only so long: the wait for it is bounded.
bool applyOnServer(QSqlDatabase db, QString *error)
{
    const std::optional<QList<std::pair<QString, QStringList>>> citext = citextColumns(db, error);
    if (!citext)
        return false;
    const std::optional<bool> indexes = Schema::hasIndexes(db, error);
    if (!indexes)
        return false;
    if (citext->isEmpty() && *indexes)
        return true;
    const std::optional<bool> owner = ownsTables(db, error);
    if (!owner)
        return false;
    if (!*owner)
        return true;
    if (!db.transaction())
        return fail(error, DatabaseError::of(db));
    bool ok = run(db, QStringLiteral("SET LOCAL lock_timeout = '10s'"), error);
    for (const auto &[table, columns] : *citext) {
        QStringList changes;
        for (const QString &column : columns)
            changes.append(QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(SqlName::quoted(column, SqlDialect::Postgres), Schema::serverTextType()));
        ok = ok && run(db, QStringLiteral("ALTER TABLE %1 %2").arg(SqlName::quoted(table, SqlDialect::Postgres), changes.join(QStringLiteral(", "))), error);
    }
    ok = ok && Schema::ensureIndexes(db, error);
    // A changed column loses its statistics, and a new index has none: without them the
    // server would plan the deadline lists and the joins blind until its next analysis.
    for (const Schema::Table &table : Schema::tables())
        ok = ok && run(db, QStringLiteral("ANALYZE %1").arg(SqlName::quoted(table.name, SqlDialect::Postgres)), error);
    if (ok && !db.commit())
        ok = fail(error, DatabaseError::of(db));
    if (!ok)
        db.rollback();
    return ok;
}

} // namespace

std::optional<bool> SchemaUpgrade::isNeeded(QSqlDatabase db, QString *error)
{
    const std::optional<QList<const Schema::Table *>> pending = pendingTables(db, error);
    return pending ? std::optional<bool>(!pending->isEmpty()) : std::nullopt;
}

bool SchemaUpgrade::apply(QSqlDatabase db, QString *error)
{
    if (SqlDialects::of(db) == SqlDialect::Postgres)
        return applyOnServer(db, error);
    const std::optional<QList<const Schema::Table *>> found = pendingTables(db, error);
    if (!found)
        return false;
    const QList<const Schema::Table *> &pending = *found;
    if (pending.isEmpty())
        return true;

    // A view that names a table would stop the rename while the old table is gone; the old
    // rule leaves views alone, and they find the rebuilt table by its name again.
    if (!run(db, QStringLiteral("PRAGMA legacy_alter_table = ON"), error))
        return false;
    bool ok = db.transaction() || fail(error, DatabaseError::of(db));
    if (ok) {
        for (const Schema::Table *table : pending)
            ok = ok && rebuild(db, *table, error);
        if (ok && !db.commit())
            ok = fail(error, DatabaseError::of(db));
        if (!ok)
            db.rollback();
    }
    QString resetError;
    if (!run(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"), &resetError) && ok)
        return fail(error, resetError);
    return ok;
}
