#include "data/RegisterCopy.h"

#include "common/Failure.h"
#include "data/DatabaseCatalog.h"
#include "data/OwnConnection.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/StoredValue.h"
#include "data/TextOrder.h"
#include "files/DatabaseError.h"
#include "files/RegisterFile.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace {

struct CopiedColumn
{
    QString name;
    Schema::Kind kind;
};

// Every column a row is made of: the key (unless it is a declared column), the declared
// columns, the version.
QList<CopiedColumn> copiedColumns(const Schema::Table &table)
{
    QList<CopiedColumn> columns;
    const QString key = Schema::keyOf(table.name);
    if (!Schema::column(table.name, key))
        columns.append({key, Schema::Kind::Integer});
    for (const Schema::Column &c : table.columns)
        columns.append({c.name, c.kind});
    columns.append({Schema::versionColumn, Schema::Kind::Integer});
    return columns;
}

// A value as both engines must agree on it: dates as ISO text (the server gives dates, the file
// holds text), integers in decimal, everything else as its text.
QString canonical(const QVariant &value, Schema::Kind kind)
{
    if (kind == Schema::Kind::Date && value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (kind == Schema::Kind::Integer && StoredValue::isInteger(value))
        return QString::number(value.toLongLong());
    return value.toString();
}

// Runs query (prepared, values bound) and hands each row over; false with the reason when the
// statement or a step fails, which would otherwise look like the end of the rows.
bool eachRow(QSqlQuery &query, const std::function<bool(const QSqlQuery &)> &take, QString *error)
{
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    while (query.next()) {
        if (!take(query))
            return false;
    }
    if (query.lastError().isValid())
        return fail(error, DatabaseError::of(query));
    return true;
}

std::optional<qint64> number(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    for (const QVariant &v : values)
        query.addBindValue(v);
    qint64 result = 0;
    if (!eachRow(query, [&](const QSqlQuery &q) { result = q.value(0).toLongLong(); return true; }, error))
        return std::nullopt;
    return result;
}

// The key column's name as the server's catalogue holds it (ASCII letters in lower case).
QString serverKeyName(const QString &table)
{
    return Schema::keyOf(table).toLower();
}

// The highest key the table ever gave, whether its row still exists or not.
std::optional<qint64> highestKey(QSqlDatabase db, const QString &table, QString *error)
{
    const SqlDialect dialect = SqlDialects::of(db);
    const std::optional<qint64> highestRow = number(
        db, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(SqlName::quoted(Schema::keyOf(table), dialect), SqlName::quoted(table, dialect)),
        {}, error);
    if (!highestRow)
        return std::nullopt;
    std::optional<qint64> counter;
    if (dialect == SqlDialect::Postgres) {
        counter = number(db, QStringLiteral("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0)"),
                         {SqlName::quoted(table, dialect), serverKeyName(table)}, error);
    } else {
        // A file that never gave a key has no sqlite_sequence at all.
        const std::optional<QStringList> tables = DatabaseCatalog::tables(db, error);
        if (!tables)
            return std::nullopt;
        counter = tables->contains(QStringLiteral("sqlite_sequence"))
                      ? number(db, QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?"), {table}, error)
                      : std::optional<qint64>(0);
    }
    if (!counter)
        return std::nullopt;
    return std::max(*highestRow, *counter);
}

} // namespace

bool RegisterCopy::setHighestKey(QSqlDatabase db, const QString &table, qint64 highest, QString *error)
{
    if (SqlDialects::of(db) == SqlDialect::Postgres) {
        // A sequence cannot be set to 0; a table that never gave a key starts at 1 anyway.
        return highest == 0
               || number(db, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?)::regclass, ?)"),
                         {SqlName::quoted(table, SqlDialect::Postgres), serverKeyName(table), highest}, error);
    }
    if (!number(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table}, error))
        return false;
    return highest == 0 || number(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, highest}, error);
}

namespace {

struct TableSum
{
    qint64 rows = 0;
    QByteArray digest;
    qint64 highestKey = 0;
    bool operator==(const TableSum &) const = default;
};

// The rows of a table, their SHA-256 over every value in key order, and its key counter. Each
// value is marked null or given with its length, so that no two different rows give one text.
std::optional<TableSum> sumOf(QSqlDatabase db, const Schema::Table &table, QString *error)
{
    const SqlDialect dialect = SqlDialects::of(db);
    const QList<CopiedColumn> columns = copiedColumns(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(SqlName::quotedList(columns, dialect), SqlName::quoted(table.name, dialect),
                                SqlName::quoted(Schema::keyOf(table.name), dialect)))) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    TableSum sum;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool ok = eachRow(
        query,
        [&](const QSqlQuery &q) {
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant value = q.value(i);
                if (value.isNull()) {
                    hash.addData(QByteArrayView("N;"));
                    continue;
                }
                const QByteArray text = canonical(value, columns[i].kind).toUtf8();
                hash.addData(QByteArray("V") + QByteArray::number(text.size()) + ':');
                hash.addData(text);
            }
            hash.addData(QByteArrayView("\n"));
            ++sum.rows;
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    const std::optional<qint64> highest = highestKey(db, table.name, error);
    if (!highest)
        return std::nullopt;
    sum.digest = hash.result();
    sum.highestKey = *highest;
    return sum;
}

// The value as the target holds it: the server takes a date, the file the date's ISO text.
std::optional<QVariant> valueFor(SqlDialect target, const QVariant &value, const CopiedColumn &column, const QString &where, QString *error)
{
    if (value.isNull() || column.kind != Schema::Kind::Date)
        return value;
    if (value.typeId() == QMetaType::QDate)
        return target == SqlDialect::Postgres ? value : QVariant(value.toDate().toString(Qt::ISODate));
    if (target == SqlDialect::Sqlite)
        return value;
    const QString text = value.toString();
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || date.toString(Qt::ISODate) != text) {
        fail(error, QStringLiteral("%1, column %2 holds '%3', which is not a date yyyy-mm-dd").arg(where, column.name, text));
        return std::nullopt;
    }
    return QVariant(date);
}

std::optional<qint64> copyRows(QSqlDatabase source, QSqlDatabase target, const Schema::Table &table, QString *error)
{
    const SqlDialect from = SqlDialects::of(source);
    const SqlDialect to = SqlDialects::of(target);
    const QList<CopiedColumn> columns = copiedColumns(table);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    QSqlQuery insert(target);
    if (!read.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(SqlName::quotedList(columns, from), SqlName::quoted(table.name, from), SqlName::quoted(Schema::keyOf(table.name), from)))
        || !insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(SqlName::quoted(table.name, to), SqlName::quotedList(columns, to), StatementTranslator::placeholders(columns.size())))) {
        fail(error, DatabaseError::describe(read.lastError().isValid() ? read.lastError() : insert.lastError()));
        return std::nullopt;
    }
    qint64 rows = 0;
    const bool ok = eachRow(
        read,
        [&](const QSqlQuery &q) {
            // The key comes first, or is the annuities' first declared column.
            const QString where = QStringLiteral("table %1, row with key %2").arg(table.name, q.value(0).toString());
            for (int i = 0; i < columns.size(); ++i) {
                const std::optional<QVariant> value = valueFor(to, q.value(i), columns[i], where, error);
                if (!value)
                    return false;
                insert.bindValue(i, *value);
            }
            if (!insert.exec())
                return fail(error, where + QStringLiteral(": ") + DatabaseError::of(insert));
            ++rows;
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    return rows;
}

// A register of this version: every declared table and column, and the key and version of
// each table.
bool isCurrentRegister(QSqlDatabase db, QString *error)
{
    QString reason;
    if (!Schema::verify(db, &reason))
        return fail(error, QStringLiteral("it is not a Harvelon register: ") + reason);
    for (const Schema::Table &table : Schema::tables()) {
        const std::optional<QList<DatabaseCatalog::Column>> columns = DatabaseCatalog::columns(db, table.name, error);
        if (!columns)
            return false;
        for (const QString &own : {Schema::keyOf(table.name), Schema::versionColumn}) {
            const bool found = std::any_of(columns->begin(), columns->end(),
                                           [&](const DatabaseCatalog::Column &c) { return TextOrder::equal(c.name, own); });
            if (!found)
                return fail(error, QStringLiteral("table %1 has no column %2: the register is of an earlier version"
                                                  " (open it once in Harvelon to bring it up to date)")
                                       .arg(table.name, own));
        }
    }
    return true;
}

bool openSource(OwnConnection &source, const RegisterLocation &from, QString *error)
{
    QString reason;
    bool ok = false;
    if (from.isServer()) {
        if (source.openServer(from, &reason)) {
            // One snapshot for the rows and for their sums, whatever other desks commit meanwhile.
            QSqlQuery snapshot(source.database());
            if (!source.database().transaction())
                reason = DatabaseError::of(source.database());
            else if (!snapshot.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
                reason = DatabaseError::of(snapshot);
            else
                ok = true;
        }
    } else {
        // A journal beside the file would be played back by opening it to write; read only it
        // would show the file as it was before the half-done change.
        const RegisterFile::Verdict verdict = RegisterFile::inspect(from.text());
        if (verdict.state == RegisterFile::State::Missing)
            reason = QStringLiteral("there is no such file");
        else if (verdict.state == RegisterFile::State::HotJournal)
            reason = QStringLiteral("a change to it ended half-way (open it once in Harvelon first)");
        else if (verdict.state != RegisterFile::State::Sound)
            reason = QStringLiteral("it is not a sound Harvelon register: ") + (verdict.detail.isEmpty() ? QStringLiteral("an empty file") : verdict.detail);
        else
            ok = source.openFile(from.text(), true, &reason) && (source.database().transaction() || fail(&reason, DatabaseError::of(source.database())));
    }
    if (ok && !isCurrentRegister(source.database(), &reason))
        ok = false;
    if (!ok)
        return fail(error, QStringLiteral("cannot copy from %1: %2").arg(from.forPeople(), reason));
    return true;
}

// Everything inside the target's transaction: tables, rows, key counters, and the check.
std::optional<QList<RegisterCopy::TableRows>> fill(QSqlDatabase source, QSqlDatabase target, QString *error)
{
    if (!Schema::create(target, error))
        return std::nullopt;
    QList<RegisterCopy::TableRows> copied;
    for (const Schema::Table &table : Schema::tables()) {
        const std::optional<qint64> rows = copyRows(source, target, table, error);
        const std::optional<qint64> highest = rows ? highestKey(source, table.name, error) : std::nullopt;
        if (!highest || !RegisterCopy::setHighestKey(target, table.name, *highest, error))
            return std::nullopt;
        copied.append({table.name, *rows});
    }
    if (SqlDialects::of(target) == SqlDialect::Postgres) {
        // A server plans by its statistics, and a table filled in one go has none until the
        // autovacuum comes by: the first searches would scan where they should look up. Taken
        // inside the transaction, they are committed with the rows, or not at all.
        for (const Schema::Table &table : Schema::tables()) {
            QSqlQuery analyse(target);
            if (!analyse.exec(QStringLiteral("ANALYZE ") + SqlName::quoted(table.name, SqlDialect::Postgres))) {
                fail(error, QStringLiteral("table %1: %2").arg(table.name, DatabaseError::of(analyse)));
                return std::nullopt;
            }
        }
    }
    for (const Schema::Table &table : Schema::tables()) {
        const std::optional<TableSum> original = sumOf(source, table, error);
        const std::optional<TableSum> copy = original ? sumOf(target, table, error) : std::nullopt;
        if (!copy)
            return std::nullopt;
        if (*copy != *original) {
            fail(error, QStringLiteral("the copy of table %1 differs from the original (%2 rows, key counter %3 read back; %4 rows,"
                                       " key counter %5 in the original); nothing was copied")
                            .arg(table.name)
                            .arg(copy->rows)
                            .arg(copy->highestKey)
                            .arg(original->rows)
                            .arg(original->highestKey));
            return std::nullopt;
        }
    }
    return copied;
}

} // namespace

std::optional<QList<RegisterCopy::TableRows>> RegisterCopy::run(const RegisterLocation &from, const RegisterLocation &to, QString *error)
{
    OwnConnection source(QStringLiteral("copy-source"));
    if (!openSource(source, from, error))
        return std::nullopt;
    OwnConnection target(QStringLiteral("copy-target"));
    QString written;
    std::optional<QList<TableRows>> copied;
    if (openTarget(target, to, &written, error)) {
        QString reason;
        copied = fill(source.database(), target.database(), &reason);
        if (copied && !target.database().commit()) {
            reason = DatabaseError::of(target.database());
            copied.reset();
        }
        if (!copied) {
            target.database().rollback();
            fail(error, QStringLiteral("cannot copy %1 to %2: %3").arg(from.forPeople(), to.forPeople(), reason));
        }
        target.database().close();
    }
    // The source was only read.
    source.database().rollback();
    if (!settleTarget(written, to.text(), copied.has_value(), error)) {
        if (copied)
            fail(error, QStringLiteral("cannot copy %1 to %2: ").arg(from.forPeople(), to.forPeople()) + (error ? *error : QString()));
        copied.reset();
    }
    return copied;
}

bool RegisterCopy::settleTarget(const QString &written, const QString &to, bool complete, QString *error)
{
    if (written.isEmpty())
        return complete;
    if (complete && !QFile::rename(written, to)) {
        fail(error, QStringLiteral("the complete copy %1 could not be given its name").arg(written));
        complete = false;
    }
    if (!complete) {
        for (const QString &leftover : {written, RegisterFile::journalOf(written)}) {
            if (QFileInfo::exists(leftover) && !QFile::remove(leftover) && error)
                *error += QStringLiteral(" (the unfinished copy %1 could not be removed; delete it)").arg(leftover);
        }
    }
    return complete;
}

bool RegisterCopy::openTarget(OwnConnection &target, const RegisterLocation &to, QString *written, QString *error)
{
    QString reason;
    bool ok = false;
    if (to.isServer()) {
        std::optional<QStringList> tables;
        if (target.openServer(to, &reason) && (tables = DatabaseCatalog::tables(target.database(), &reason))) {
            if (!tables->isEmpty())
                reason = QStringLiteral("the database already holds tables (%1); give an empty one").arg(tables->first());
            else
                ok = true;
        }
    } else {
        const QFileInfo info(to.text());
        if (info.exists() || info.isSymLink()) {
            reason = QStringLiteral("a file of that name exists already; give the path of a new file");
        } else if (!info.absoluteDir().exists()) {
            reason = QStringLiteral("its folder does not exist");
        } else {
            *written = info.absoluteDir().filePath(QStringLiteral(".%1.%2.copying").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
            ok = target.openFile(*written, false, &reason);
        }
    }
    if (ok && !target.database().transaction()) {
        reason = DatabaseError::of(target.database());
        ok = false;
    }
    if (!ok)
        return fail(error, QStringLiteral("cannot copy to %1: %2").arg(to.forPeople(), reason));
    return true;
}

