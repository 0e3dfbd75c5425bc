#include "data/RowWrites.h"

#include "common/Failure.h"
#include "common/JapaneseDate.h"
#include "common/JapaneseText.h"
#include "data/RowPages.h"
#include "data/RowReader.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/StoredValue.h"
#include "files/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

RowWrites::RowWrites(RowSet &set, RowSetShape &shape, QVector<RowSetRow> &rows, QHash<RowSetRow::Bookmark, QVector<QVariant>> &originals,
                     QString &sortedBy, RowPages &pages, RowBatch &batch)
    : m_set(set)
    , m_shape(shape)
    , m_rows(rows)
    , m_originals(originals)
    , m_sortedBy(sortedBy)
    , m_pages(pages)
    , m_batch(batch)
{
}

QVariant RowWrites::storageValue(const QString &column, const QVariant &value, QString *error) const
{
    if (StoredValue::isEmpty(value))
        return QVariant();
    switch (Schema::kindOf(m_shape.source.table, column)) {
    case Schema::Kind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return JapaneseDate::iso(value.toDate());
        const auto date = JapaneseDate::parse(value.toString());
        if (!date) {
            fail(error, QStringLiteral("「%1」の値「%2」は日付ではありません。").arg(column, value.toString()));
            return QVariant();
        }
        return JapaneseDate::iso(*date);
    }
    case Schema::Kind::Integer: {
        // Typed numbers may come in full-width digits, as every number box takes them.
        bool ok = false;
        const qlonglong number = JapaneseText::fullWidthToAscii(value.toString()).trimmed().toLongLong(&ok);
        if (!ok) {
            fail(error, QStringLiteral("「%1」の値「%2」は整数ではありません。").arg(column, value.toString()));
            return QVariant();
        }
        // A number outside the column's range would be stored as it is and break what counts on
        // the range (the next number given, a 16-bit count).
        if (const Schema::Column *declared = Schema::column(m_shape.source.table, column);
            declared && (number < declared->lowest || number > declared->highest)) {
            fail(error, QStringLiteral("「%1」の値「%2」は範囲外です（%3～%4）。")
                            .arg(column, value.toString())
                            .arg(declared->lowest)
                            .arg(declared->highest));
            return QVariant();
        }
        return number;
    }
    case Schema::Kind::Text:
    case Schema::Kind::LongText:
        return value.toString();
    }
    return value;
}

bool RowWrites::writeRow(RowSetRow &row, QString *error)
{
    const Schema::Table *table = Schema::table(m_shape.source.table);
    if (!table)
        return fail(error, QStringLiteral("表「%1」には書き込めません。").arg(m_shape.source.table));

    QStringList names;
    QVector<QVariant> stored = row.values;
    const QVector<QVariant> original = m_originals.value(row.serial);
    QVariantList bound;
    for (int c = 0; c < m_shape.columns.size(); ++c) {
        const QString &name = m_shape.columns[c];
        const bool inTable = std::any_of(table->columns.begin(), table->columns.end(),
                                         [&](const Schema::Column &col) { return col.name == name; });
        if (!inTable)
            continue;
        QString conversionError;
        stored[c] = storageValue(name, row.values[c], &conversionError);
        if (!conversionError.isEmpty())
            return fail(error, conversionError);
        const bool changed = row.state == RowSetRow::State::New ? !stored[c].isNull()
                                                          : !StoredValue::same(original.value(c), stored[c])
                                                                || !StoredValue::same(row.values[c], stored[c]);
        if (!changed)
            continue;
        names.append(name);
        bound.append(stored[c]);
    }

    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    qint64 identity = row.identity;
    qint64 version = row.version;
    if (row.state == RowSetRow::State::New) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_shape.quotedName(m_shape.source.table));
        } else {
            QStringList quoted;
            for (const QString &n : names)
                quoted.append(m_shape.quotedName(n));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_shape.quotedName(m_shape.source.table), quoted.join(QStringLiteral(", ")),
                           StatementTranslator::placeholders(names.size()));
        }
        sql += QStringLiteral(" RETURNING %1, %2").arg(m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(Schema::versionColumn));
        if (!query.prepare(sql))
            return fail(error, DatabaseError::of(query));
        for (const QVariant &v : bound)
            query.addBindValue(v);
        if (!query.exec() || !query.next())
            return fail(error, DatabaseError::of(query));
        identity = query.value(0).toLongLong();
        version = query.value(1).toLongLong();
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets.append(m_shape.quotedName(n) + QStringLiteral(" = ?"));
        sets.append(QStringLiteral("%1 = %1 + 1").arg(m_shape.quotedName(Schema::versionColumn)));
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4 = ?")
                               .arg(m_shape.quotedName(m_shape.source.table), sets.join(QStringLiteral(", ")),
                                    m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(Schema::versionColumn))))
            return fail(error, DatabaseError::of(query));
        for (const QVariant &v : bound)
            query.addBindValue(v);
        query.addBindValue(row.identity);
        query.addBindValue(row.version);
        if (!query.exec())
            return fail(error, DatabaseError::of(query));
        if (query.numRowsAffected() != 1)
            return conflictOf(row, error);
        ++version;
    }

    // A key that the database assigns (the annuity ID) is the row identity itself.
    const int idColumn = m_shape.columnIndex(QStringLiteral("ID"));
    if (row.state == RowSetRow::State::New && idColumn >= 0 && stored[idColumn].isNull())
        stored[idColumn] = identity;
    m_written.append({row.serial, identity, version, stored});
    return true;
}

bool RowWrites::removeFromDatabase(const RowSetRow &row, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                           .arg(m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(Schema::versionColumn))))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(row.identity);
    query.addBindValue(row.version);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    if (query.numRowsAffected() != 1)
        return conflictOf(row, error);
    return true;
}

// The row was changed or deleted since it was read: what was typed is kept for the user, and
// the reason names which.
bool RowWrites::conflictOf(const RowSetRow &row, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    bool exists = true;
    if (query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn())))) {
        query.addBindValue(row.identity);
        if (query.exec())
            exists = query.next();
    }
    if (query.lastError().isValid())
        return fail(error, DatabaseError::of(query));
    m_conflict.happened = true;
    m_conflict.identity = row.identity;
    m_conflict.deleted = !exists;
    m_conflict.typed.clear();
    for (int c = 0; c < m_shape.columns.size(); ++c) {
        if (row.state == RowSetRow::State::Modified && !StoredValue::same(m_originals.value(row.serial).value(c), row.values[c]))
            m_conflict.typed.append({m_shape.columns[c], row.values[c]});
    }
    return fail(error, conflictText(!exists));
}

QString RowWrites::conflictText(bool deleted) const
{
    const QString what = m_shape.source.table == Schema::applications ? QStringLiteral("この出願")
                         : m_shape.source.table == Schema::customers  ? QStringLiteral("この顧客情報")
                                                                : QStringLiteral("この行");
    return what + (deleted ? QStringLiteral("は他の端末で削除されています。") : QStringLiteral("は他の端末で変更されています。"));
}

bool RowWrites::readStored(qint64 identity, Stored *stored, QString *error) const
{
    const QVector<int> columns = m_shape.ownColumns();
    QStringList read{m_shape.quotedName(Schema::versionColumn)};
    for (int c : columns)
        read.append(m_shape.quotedName(m_shape.columns[c]));
    const auto reader = RowReader::on(m_shape.connectionName);
    QString failure;
    if (!reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(read.join(QStringLiteral(", ")), m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn())),
                      {identity}, &failure))
        return fail(error, failure);
    stored->found = reader->next();
    if (!stored->found)
        return reader->failure().isEmpty() || fail(error, reader->failure());
    stored->version = reader->integer(0);
    stored->values = QVector<QVariant>(m_shape.columns.size());
    for (int i = 0; i < columns.size(); ++i)
        stored->values[columns[i]] = reader->value(i + 1);
    return true;
}

void RowWrites::showStored(int index, const Stored &stored)
{
    RowSetRow &row = m_rows[index];
    if (row.reading == RowSetRow::Reading::Unread)
        m_pages.readPageOf(index);
    m_sortedBy.clear();
    row.version = stored.version;
    row.values.resize(m_shape.columns.size());
    const QVector<int> columns = m_shape.ownColumns();
    for (int c : columns)
        row.values[c] = stored.values.value(c);
    m_originals.remove(row.serial);
    row.state = RowSetRow::State::Clean;
    row.reading = RowSetRow::Reading::Read;
    for (int c : columns)
        emit m_set.valueChanged(index, c);
    if (index == m_set.position())
        emit m_set.currentChanged();
}

bool RowWrites::refresh(qint64 identity, QString *error)
{
    if (m_set.rowOfIdentity(identity) < 0)
        return true;
    Stored stored;
    if (!readStored(identity, &stored, nullptr)) {
        if (error)
            *error += QStringLiteral("\n最新の内容を読めませんでした。");
        return false;
    }
    // Every row of the identity (the rows of one application in a joined set) shows it.
    for (int index = m_set.count() - 1; index >= 0; --index) {
        if (m_rows[index].state == RowSetRow::State::New || m_rows[index].identity != identity)
            continue;
        if (stored.found)
            showStored(index, stored);
        else
            m_set.dropRow(index);
    }
    return true;
}

bool RowWrites::rebase(QString *error)
{
    m_rebased.clear();
    const QVector<int> columns = m_shape.ownColumns();
    for (int index = m_set.count() - 1; index >= 0; --index) {
        RowSetRow &row = m_rows[index];
        if (row.state != RowSetRow::State::Modified)
            continue;
        Stored stored;
        if (!readStored(row.identity, &stored, error))
            return false;
        const QVector<QVariant> original = m_originals.value(row.serial);
        RowConflict conflict;
        conflict.identity = row.identity;
        for (int c : columns) {
            if (!StoredValue::same(original.value(c), row.values[c]))
                conflict.typed.append({m_shape.columns[c], row.values[c], stored.values.value(c)});
        }
        if (!stored.found) {
            // Nothing is left to put the typed values on: they go with the report.
            conflict.deleted = true;
            m_rebased.append(conflict);
            m_set.dropRow(index);
            continue;
        }
        if (stored.version == row.version)
            continue;
        // What was typed stays; every other cell shows what the other desk stored, and the
        // row's version becomes the stored one, so that storing again writes what was typed.
        QVector<QVariant> base = original;
        for (int c : columns) {
            const bool typed = !StoredValue::same(original.value(c), row.values[c]);
            if (typed && !StoredValue::same(original.value(c), stored.values.value(c)))
                conflict.cells.append({m_shape.columns[c], row.values[c], stored.values.value(c)});
            if (!typed && !StoredValue::same(row.values[c], stored.values.value(c))) {
                row.values[c] = stored.values.value(c);
                emit m_set.valueChanged(index, c);
            }
            base[c] = stored.values.value(c);
        }
        row.version = stored.version;
        m_sortedBy.clear();
        if (std::all_of(columns.begin(), columns.end(), [&](int c) { return StoredValue::same(base[c], row.values[c]); })) {
            m_originals.remove(row.serial);
            row.state = RowSetRow::State::Clean;
        } else {
            m_originals.insert(row.serial, base);
        }
        m_rebased.append(conflict);
    }
    for (qsizetype d = m_batch.deleted().size() - 1; d >= 0; --d) {
        RowSetRow &row = m_batch.deleted()[d].row;
        Stored stored;
        if (!readStored(row.identity, &stored, error))
            return false;
        if (!stored.found) {
            // Deleted elsewhere as well: what was asked for is done.
            m_batch.deleted().removeAt(d);
            continue;
        }
        if (stored.version == row.version)
            continue;
        RowConflict conflict;
        conflict.identity = row.identity;
        conflict.removing = true;
        for (int c : columns) {
            if (!StoredValue::same(row.values.value(c), stored.values.value(c)))
                conflict.cells.append({m_shape.columns[c], QVariant(), stored.values.value(c)});
            row.values[c] = stored.values.value(c);
        }
        row.version = stored.version;
        m_rebased.append(conflict);
    }
    if (!m_rebased.isEmpty())
        emit m_set.currentChanged();
    return true;
}

QList<RowWrites::PendingRow> RowWrites::pendingRows() const
{
    QList<PendingRow> pending;
    const QVector<int> columns = m_shape.ownColumns();
    for (const RowSetRow &row : m_rows) {
        if (row.state == RowSetRow::State::Clean)
            continue;
        PendingRow entry;
        entry.kind = row.state == RowSetRow::State::New ? PendingRow::Kind::New : PendingRow::Kind::Changed;
        const QVector<QVariant> original = m_originals.value(row.serial);
        for (int c : columns) {
            const bool wanted = row.state == RowSetRow::State::New ? !StoredValue::isEmpty(row.values.value(c))
                                                              : !StoredValue::same(original.value(c), row.values.value(c));
            if (wanted)
                entry.cells.append({m_shape.columns[c], row.values.value(c)});
        }
        pending.append(entry);
    }
    for (const RowBatch::Deleted &deleted : m_batch.deleted()) {
        PendingRow entry;
        entry.kind = PendingRow::Kind::Deleted;
        for (int c : columns) {
            if (!StoredValue::isEmpty(deleted.row.values.value(c)))
                entry.cells.append({m_shape.columns[c], deleted.row.values.value(c)});
        }
        pending.append(entry);
    }
    return pending;
}

bool RowWrites::readCurrent(const QVector<int> &rows, QVector<Current> *current, QString *error) const
{
    const QVector<int> columns = m_shape.ownColumns();
    QStringList read{m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(Schema::versionColumn)};
    for (int c : columns)
        read.append(m_shape.quotedName(m_shape.columns[c]));
    // On the server each row read is held against other writers until the transaction ends; a
    // file's writing transaction holds the whole file already.
    const QString hold = m_shape.dialect == SqlDialect::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
    const int kBatch = 500;
    current->clear();
    current->reserve(rows.size());
    for (qsizetype first = 0; first < rows.size(); first += kBatch) {
        const qsizetype last = std::min<qsizetype>(rows.size(), first + kBatch);
        QVariantList identities;
        QHash<qint64, qsizetype> waiting;
        for (qsizetype i = first; i < last; ++i) {
            Current entry;
            entry.row = rows[i];
            current->append(entry);
            identities.append(m_rows[rows[i]].identity);
            waiting.insert(m_rows[rows[i]].identity, current->size() - 1);
        }
        const auto reader = RowReader::on(m_shape.connectionName);
        QString failure;
        if (!reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5")
                              .arg(read.join(QStringLiteral(", ")), m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn()),
                                   StatementTranslator::placeholders(identities.size()), hold),
                          identities, &failure))
            return fail(error, failure);
        while (reader->next()) {
            const auto at = waiting.constFind(reader->integer(0));
            if (at == waiting.cend())
                continue;
            Current &entry = (*current)[*at];
            entry.found = true;
            entry.version = reader->integer(1);
            entry.values = QVector<QVariant>(m_shape.columns.size());
            for (int i = 0; i < columns.size(); ++i)
                entry.values[columns[i]] = reader->value(i + 2);
        }
        if (!reader->failure().isEmpty())
            return fail(error, reader->failure());
    }
    return true;
}

bool RowWrites::writeCurrent(Current &current, const QHash<int, QVariant> &changes, QString *error) const
{
    QStringList sets;
    QVariantList bound;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        QString conversionError;
        const QVariant stored = storageValue(m_shape.columns[it.key()], it.value(), &conversionError);
        if (!conversionError.isEmpty())
            return fail(error, conversionError);
        sets.append(m_shape.quotedName(m_shape.columns[it.key()]) + QStringLiteral(" = ?"));
        bound.append(stored);
        current.values[it.key()] = stored;
    }
    if (sets.isEmpty())
        return true;
    sets.append(QStringLiteral("%1 = %1 + 1").arg(m_shape.quotedName(Schema::versionColumn)));
    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(m_shape.quotedName(m_shape.source.table), sets.join(QStringLiteral(", ")), m_shape.quotedName(m_shape.keyColumn()))))
        return fail(error, DatabaseError::of(query));
    for (const QVariant &value : bound)
        query.addBindValue(value);
    query.addBindValue(m_rows[current.row].identity);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    ++current.version;
    return true;
}

bool RowWrites::removeCurrent(const Current &current, QString *error) const
{
    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn()))))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(m_rows[current.row].identity);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    return true;
}

void RowWrites::acceptCurrent(const QVector<Current> &written, QVector<int> gone)
{
    for (const Current &current : written) {
        Stored stored;
        stored.found = true;
        stored.version = current.version;
        stored.values = current.values;
        showStored(current.row, stored);
    }
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (int row : gone)
        m_set.dropRow(row);
}

bool RowWrites::holdCurrent(QString *error)
{
    // A conflict of an earlier store is no conflict of this one.
    m_conflict = Conflict();
    if (!m_set.hasCurrent() || m_rows[m_set.position()].state == RowSetRow::State::New)
        return true;
    const RowSetRow &row = m_rows[m_set.position()];
    // On the server the row is held against a deletion until the transaction ends; a file's
    // writing transaction holds the whole file already.
    QSqlQuery query(QSqlDatabase::database(m_shape.connectionName, false));
    const QString hold = m_shape.dialect == SqlDialect::Postgres ? QStringLiteral(" FOR SHARE") : QString();
    if (!query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3").arg(m_shape.quotedName(m_shape.source.table), m_shape.quotedName(m_shape.keyColumn()), hold)))
        return fail(error, DatabaseError::of(query));
    query.addBindValue(row.identity);
    if (!query.exec())
        return fail(error, DatabaseError::of(query));
    if (query.next())
        return true;
    m_conflict.happened = true;
    m_conflict.identity = row.identity;
    m_conflict.deleted = true;
    return fail(error, conflictText(true));
}

bool RowWrites::writePending(QString *error)
{
    m_written.clear();
    m_conflict = Conflict();
    for (const RowBatch::Deleted &deleted : m_batch.deleted()) {
        if (!removeFromDatabase(deleted.row, error))
            return false;
    }
    for (RowSetRow &row : m_rows) {
        if (row.state != RowSetRow::State::Clean && !writeRow(row, error))
            return false;
    }
    return true;
}

void RowWrites::acceptWritten()
{
    m_batch.deleted().clear();
    for (const Written &w : m_written) {
        for (int i = 0; i < m_set.count(); ++i) {
            RowSetRow &row = m_rows[i];
            if (row.serial != w.serial)
                continue;
            row.identity = w.identity;
            row.version = w.version;
            row.values = w.values;
            m_originals.remove(row.serial);
            row.state = RowSetRow::State::Clean;
            row.reading = RowSetRow::Reading::Read;
            for (int c = 0; c < m_shape.columns.size(); ++c)
                emit m_set.valueChanged(i, c);
            break;
        }
        followWritten(w);
    }
    m_written.clear();
}

void RowWrites::followWritten(const Written &written)
{
    const QVector<int> columns = m_shape.ownColumns();
    for (int index = 0; index < m_set.count(); ++index) {
        RowSetRow &row = m_rows[index];
        if (row.serial == written.serial || row.state == RowSetRow::State::New || row.identity != written.identity)
            continue;
        if (row.reading == RowSetRow::Reading::Unread) {
            // Read when it is first shown, with the new version.
            continue;
        }
        const QVector<QVariant> original = m_originals.value(row.serial);
        QVector<QVariant> base = original;
        for (int c : columns) {
            const bool typed = row.state == RowSetRow::State::Modified && !StoredValue::same(original.value(c), row.values[c]);
            if (!typed && !StoredValue::same(row.values[c], written.values.value(c))) {
                row.values[c] = written.values.value(c);
                emit m_set.valueChanged(index, c);
            }
            if (row.state == RowSetRow::State::Modified)
                base[c] = written.values.value(c);
        }
        row.version = written.version;
        if (row.state == RowSetRow::State::Modified)
            m_originals.insert(row.serial, base);
    }
}

bool RowWrites::removeNow(const RowSetRow &row, QString *error)
{
    m_conflict = Conflict();
    return removeFromDatabase(row, error);
}
