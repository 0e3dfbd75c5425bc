#include "jet/JetConversion.h"

#include "common/Failure.h"
#include "data/OwnConnection.h"
#include "data/RegisterCopy.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/TextOrder.h"
#include "files/DatabaseError.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"
#include "jet/ConversionInsert.h"
#include "jet/JetReader.h"
#include "jet/JetValue.h"
#include "jet/RowDigest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

// How one table of the target is filled: from which table of the old file, and for each
// column written, where its value comes from.
struct TablePlan
{
    QString name;
    ConversionSummary::Origin origin = ConversionSummary::Origin::Converted;
    const JetReader::Table *source = nullptr;
    struct Column
    {
        QString name;
        int sourceIndex = -1;                   // in the old table's row
        const Schema::Column *declared = nullptr; // null for a carried-along column
        JetReader::Type type = JetReader::Type::Text;
    };
    QList<Column> columns;
    // The column that names a row in messages (出願ID, ID, 顧客ID); -1: its place in the file.
    int keyColumn = -1;
};

int sourceColumn(const JetReader::Table &table, const QString &name)
{
    for (int i = 0; i < table.columns.size(); ++i) {
        if (TextOrder::equal(table.columns[i].name, name))
            return i;
    }
    return -1;
}

std::optional<QList<TablePlan>> plan(const JetReader &reader, ConversionSummary &summary, QString *error)
{
    QList<TablePlan> plans;
    for (const Schema::Table &table : Schema::tables()) {
        TablePlan p;
        p.name = table.name;
        p.source = reader.table(table.name);
        if (!p.source) {
            p.origin = ConversionSummary::Origin::Created;
            plans.append(p);
            continue;
        }
        for (const Schema::Column &c : table.columns) {
            const int index = sourceColumn(*p.source, c.name);
            if (index < 0) {
                summary.createdColumns.append(table.name + u'.' + c.name);
                continue;
            }
            if (c.kind == Schema::Kind::Integer && p.keyColumn < 0)
                p.keyColumn = int(p.columns.size());
            p.columns.append({c.name, index, &c, p.source->columns[index].type});
        }
        for (int i = 0; i < p.source->columns.size(); ++i) {
            const JetReader::Column &c = p.source->columns[i];
            if (Schema::column(table.name, c.name))
                continue;
            if (Schema::isOwnColumn(c.name) || TextOrder::equal(c.name, Schema::keyOf(table.name)))
                return fail(error, QStringLiteral("表「%1」の列「%2」はHarvelonが自分で使う名前なので、変換できません（Accessで列の名前を変えてから変換してください）。")
                                       .arg(table.name, c.name)),
                       std::nullopt;
            summary.carriedColumns.append(table.name + u'.' + c.name);
            p.columns.append({c.name, int(i), nullptr, c.type});
        }
        plans.append(p);
    }
    for (const JetReader::Table &table : reader.tables()) {
        if (Schema::table(table.name))
            continue;
        TablePlan p;
        p.name = table.name;
        p.origin = ConversionSummary::Origin::Carried;
        p.source = &table;
        for (int i = 0; i < table.columns.size(); ++i)
            p.columns.append({table.columns[i].name, int(i), nullptr, table.columns[i].type});
        plans.append(p);
    }
    return plans;
}

bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return fail(error, DatabaseError::of(query));
    return true;
}

// The carried-along columns and tables, beside the register's own.
bool createCarried(QSqlDatabase db, const QList<TablePlan> &plans, QString *error)
{
    const SqlDialect dialect = SqlDialects::of(db);
    for (const TablePlan &p : plans) {
        QStringList declarations;
        for (const TablePlan::Column &c : p.columns) {
            if (c.declared)
                continue;
            const QString declaration = SqlName::quoted(c.name, dialect) + u' ' + JetValue::declaration(c.type, dialect);
            if (p.origin == ConversionSummary::Origin::Carried)
                declarations.append(declaration);
            else if (!exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(SqlName::quoted(p.name, dialect), declaration), error))
                return false;
        }
        if (p.origin == ConversionSummary::Origin::Carried
            && !exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(SqlName::quoted(p.name, dialect), declarations.join(QStringLiteral(", "))), error))
            return false;
    }
    return true;
}

// A file's indexes are made after its rows, in one pass each, rather than kept up row by row
// (Schema::ensureIndexes makes them again). A server's stay: its conversion is not the one that
// a desk waits for.
bool withoutIndexes(QSqlDatabase db, QString *error)
{
    if (SqlDialects::of(db) != SqlDialect::Sqlite)
        return true;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
        return fail(error, DatabaseError::of(query));
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    for (const QString &name : names) {
        if (!exec(db, QStringLiteral("DROP INDEX ") + SqlName::quoted(name), error))
            return false;
    }
    return true;
}

struct Copied
{
    qint64 rows = 0;
    RowDigest digest;
};

class Converter
{
public:
    Converter(JetReader &reader, QSqlDatabase target, ConversionSummary &summary, const JetConversion::Progress &progress, qint64 total)
        : m_reader(reader), m_target(target), m_dialect(SqlDialects::of(target)), m_summary(summary), m_progress(progress), m_total(total)
    {
    }

    bool stopped() const { return m_stopped; }

    std::optional<Copied> fill(const TablePlan &p, QString *error)
    {
        Copied copied;
        if (!p.source || p.columns.isEmpty())
            return copied;
        ConversionInsert insert(m_target);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(SqlName::quoted(p.name, m_dialect), SqlName::quotedList(p.columns, m_dialect), StatementTranslator::placeholders(p.columns.size())),
                            error))
            return std::nullopt;
        QVariantList written(p.columns.size());
        QVariantList bound(p.columns.size());
        qint64 place = 0;
        const bool read = m_reader.readRows(
            p.source->name,
            [&](const QVariantList &row) {
                ++place;
                for (int i = 0; i < p.columns.size(); ++i) {
                    const TablePlan::Column &c = p.columns[i];
                    const QVariant &value = row[c.sourceIndex];
                    if (c.declared) {
                        bool timeDropped = false;
                        QString why;
                        const std::optional<QVariant> held = JetValue::forColumn(value, *c.declared, &timeDropped, &why);
                        if (!held)
                            return fail(error, QStringLiteral("表「%1」の %2、列「%3」の値を変換できません: %4。何も書き込んでいません。")
                                                   .arg(p.name, rowName(p, row, place), c.name, why));
                        if (timeDropped)
                            m_summary.droppedTimes.append({p.name, rowName(p, row, place), c.name, value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))});
                        written[i] = *held;
                    } else {
                        written[i] = value;
                    }
                    bound[i] = JetValue::bound(written[i], m_dialect);
                }
                QString why;
                if (!insert.insert(bound, &why))
                    return fail(error, QStringLiteral("表「%1」の %2を書き込めません: %3").arg(p.name, rowName(p, row, place), why));
                copied.digest.add(written);
                ++copied.rows;
                if (++m_done % 2048 == 0 && m_progress && !m_progress(m_done, m_total)) {
                    m_stopped = true;
                    return fail(error, QStringLiteral("変換を中止しました。何も書き込んでいません。"));
                }
                return true;
            },
            error);
        if (!read)
            return std::nullopt;
        return copied;
    }

private:
    QString rowName(const TablePlan &p, const QVariantList &row, qint64 place) const
    {
        if (p.keyColumn >= 0) {
            const QVariant key = row[p.columns[p.keyColumn].sourceIndex];
            return QStringLiteral("%1 行目（%2 %3）").arg(place).arg(p.columns[p.keyColumn].name, key.isNull() ? QStringLiteral("null") : key.toString());
        }
        return QStringLiteral("%1 行目").arg(place);
    }

    JetReader &m_reader;
    QSqlDatabase m_target;
    SqlDialect m_dialect;
    ConversionSummary &m_summary;
    const JetConversion::Progress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    bool m_stopped = false;
};

// The rows the target holds in a table, summed as the conversion summed what it wrote.
std::optional<RowDigest> readBack(QSqlDatabase db, const TablePlan &p, QString *error)
{
    RowDigest digest;
    if (p.columns.isEmpty())
        return digest;
    const SqlDialect dialect = SqlDialects::of(db);
    const auto yesNo = [&](int i, QVariant value) {
        // The file keeps a carried-along Yes/No as 0 or 1.
        if (!value.isNull() && p.columns[i].type == JetReader::Type::YesNo)
            value = QVariant(value.toLongLong() != 0);
        return value;
    };
    QVariantList values(p.columns.size());
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(SqlName::quotedList(p.columns, dialect), SqlName::quoted(p.name, dialect));
    if (dialect == SqlDialect::Sqlite) {
        // Through SQLite's own interface, which makes each value once.
        const std::unique_ptr<RowReader> reader = RowReader::on(db.connectionName());
        if (!reader->exec(sql, {}, error))
            return std::nullopt;
        while (reader->next()) {
            for (int i = 0; i < p.columns.size(); ++i)
                values[i] = yesNo(i, reader->value(i));
            digest.add(values);
        }
        if (!reader->failure().isEmpty())
            return fail(error, reader->failure()), std::nullopt;
        return digest;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Decimals as their exact text, not as doubles.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql)) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    while (query.next()) {
        for (int i = 0; i < p.columns.size(); ++i)
            values[i] = yesNo(i, query.value(i));
        digest.add(values);
    }
    if (query.lastError().isValid()) {
        fail(error, DatabaseError::of(query));
        return std::nullopt;
    }
    return digest;
}

} // namespace

std::optional<ConversionSummary> JetConversion::run(const QString &from, const RegisterLocation &to, QString *error, const Progress &progress, bool *stopped)
{
    QElapsedTimer clock;
    clock.start();
    if (stopped)
        *stopped = false;
    ConversionSummary summary;
    summary.from = from;
    summary.to = to.text();
    JetReader reader;
    if (!reader.open(from, error))
        return std::nullopt;
    std::optional<QList<TablePlan>> plans = plan(reader, summary, error);
    if (!plans)
        return std::nullopt;
    qint64 total = 0;
    for (const TablePlan &p : *plans)
        total += p.source ? p.source->rows : 0;

    OwnConnection target(QStringLiteral("conversion-target"));
    QString written;
    QString reason;
    if (!RegisterCopy::openTarget(target, to, &written, &reason))
        return fail(error, reason), std::nullopt;
    QSqlDatabase db = target.database();
    Converter converter(reader, db, summary, progress, total);
    bool ok = Schema::create(db, &reason) && withoutIndexes(db, &reason) && createCarried(db, *plans, &reason);
    for (int i = 0; ok && i < plans->size(); ++i) {
        const TablePlan &p = (*plans)[i];
        const std::optional<Copied> copied = converter.fill(p, &reason);
        const std::optional<RowDigest> held = copied ? readBack(db, p, &reason) : std::nullopt;
        if (!held) {
            ok = false;
        } else if (!held->sameRowsAs(copied->digest)) {
            ok = fail(&reason, QStringLiteral("表「%1」の変換結果が元と一致しません（読んだ行 %2、書いた行 %3）。何も書き込んでいません。")
                                   .arg(p.name)
                                   .arg(copied->rows)
                                   .arg(held->rows()));
        } else {
            summary.tables.append({p.name, copied->rows, p.origin});
        }
    }
    ok = ok && Schema::ensureIndexes(db, &reason);
    // The annuities keep their IDs: the next one given must lie above all of them. A file's
    // counter follows the IDs written; a server's sequence has to be told.
    if (ok && SqlDialects::of(db) == SqlDialect::Postgres) {
        QSqlQuery highest(db);
        ok = highest.exec(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                              .arg(SqlName::quoted(Schema::keyOf(Schema::annuities), SqlDialect::Postgres), SqlName::quoted(Schema::annuities, SqlDialect::Postgres)))
                 && highest.next()
                 ? RegisterCopy::setHighestKey(db, Schema::annuities, highest.value(0).toLongLong(), &reason)
                 : fail(&reason, DatabaseError::of(highest));
    }
    if (ok && !db.commit())
        ok = fail(&reason, DatabaseError::of(db));
    if (!ok)
        db.rollback();
    db.close();
    if (!RegisterCopy::settleTarget(written, to.text(), ok, &reason)) {
        if (stopped)
            *stopped = converter.stopped();
        return fail(error, reason), std::nullopt;
    }
    summary.elapsedMs = clock.elapsed();
    return summary;
}

QString JetConversion::proposedTarget(const QString &accessFile)
{
    const QFileInfo info(accessFile);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mdb") : info.suffix();
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-harvelon.") + suffix);
}
