#include "data/RowSet.h"

#include "common/Failure.h"
#include "data/LostConnection.h"
#include "data/RowOrder.h"
#include "data/RowSetTransaction.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/StoredValue.h"

#include <QSqlDatabase>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// A statement without the semicolons that may end it, so that it can stand inside another.
QString withoutEnd(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace

RowSet::RowSet(QString connectionName, Source source)
    : m_pages(*this, m_shape, m_rows, m_bookmarks)
    , m_writes(*this, m_shape, m_rows, m_originals, m_sortedBy, m_pages, m_batch)
{
    m_shape.dialect = SqlDialects::ofConnection(connectionName);
    m_shape.connectionName = std::move(connectionName);
    m_shape.source = std::move(source);
}

std::unique_ptr<RowSet> RowSet::open(const QString &connectionName, const Source &source, QString *error)
{
    if (auto set = openOnce(connectionName, source, error))
        return set;
    // A server that dropped the connection and answers again is read from anew.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!LostConnection::reopen(db))
        return nullptr;
    return openOnce(connectionName, source, error);
}

std::unique_ptr<RowSet> RowSet::openOnce(const QString &connectionName, const Source &source, QString *error)
{
    QString translateError;
    const QString translated = StatementTranslator::translate(source.statement, &translateError, SqlDialects::ofConnection(connectionName));
    if (translated.isEmpty()) {
        fail(error, translateError);
        return nullptr;
    }
    std::unique_ptr<RowSet> set(new RowSet(connectionName, source));
    // A list that no table takes writes from has no versions to read.
    set->m_shape.versioned = Schema::table(source.table) != nullptr;
    const QString identity = source.identity.isEmpty() ? Schema::keyOf(source.table) : source.identity;
    QString leading = identity + QStringLiteral(" AS ") + RowPages::identityAlias;
    if (set->m_shape.versioned) {
        // The version comes from the table the key does (Ord.rowid, Ord.rowversion).
        const qsizetype dot = identity.lastIndexOf(u'.');
        const QString version = source.version.isEmpty() ? identity.left(dot + 1) + Schema::versionColumn : source.version;
        leading += QStringLiteral(", ") + version + QStringLiteral(" AS ") + RowPages::versionAlias;
    }
    set->m_shape.sql = withoutEnd(StatementTranslator::withLeadingColumn(translated, leading));
    if (!source.keysStatement.isEmpty()) {
        const QString keys = StatementTranslator::translate(source.keysStatement, &translateError, SqlDialects::ofConnection(connectionName));
        if (keys.isEmpty()) {
            fail(error, translateError);
            return nullptr;
        }
        set->m_shape.keysSql = withoutEnd(StatementTranslator::withLeadingColumn(keys, leading));
    }
    const bool read = source.readAtOnce ? set->m_pages.readAll(error) : set->m_pages.readKeys(error);
    if (!read)
        return nullptr;
    const auto byIdentity = [](const Row &a, const Row &b) { return a.identity < b.identity; };
    if (source.inKeyOrder && !std::is_sorted(set->m_rows.cbegin(), set->m_rows.cend(), byIdentity))
        std::stable_sort(set->m_rows.begin(), set->m_rows.end(), byIdentity);
    if (!source.orderedBy.isEmpty())
        set->sort(source.orderedBy);
    // The first page in the order it is shown: a set none of whose values can be read is
    // refused at the open.
    QVector<int> firstPage;
    for (int r = 0; r < std::min(set->count(), RowPages::pageRows); ++r) {
        if (set->m_rows[r].reading == Row::Reading::Unread)
            firstPage.append(r);
    }
    QString readError;
    if (!set->m_pages.readRows(firstPage, &readError)) {
        fail(error, RowPages::unreadRows + readError);
        return nullptr;
    }
    set->m_position = set->m_rows.isEmpty() ? -1 : 0;
    return set;
}

bool RowSet::storeBeforeLeaving(QString *error)
{
    if (m_batch.isOn() || !hasCurrent() || m_rows[m_position].state == Row::State::Clean)
        return true;
    return update(error);
}

bool RowSet::setPosition(int row, QString *error)
{
    row = std::clamp(row, -1, count());
    if (row == m_position)
        return true;
    if (!storeBeforeLeaving(error))
        return false;
    m_position = row;
    emit currentChanged();
    return true;
}

bool RowSet::moveFirst(QString *error)
{
    return setPosition(m_rows.isEmpty() ? -1 : 0, error);
}

bool RowSet::moveLast(QString *error)
{
    return setPosition(count() - 1, error);
}

bool RowSet::moveNext(QString *error)
{
    return setPosition(m_position + 1, error);
}

bool RowSet::movePrevious(QString *error)
{
    return setPosition(m_position - 1, error);
}

bool RowSet::moveTo(int row, QString *error)
{
    return setPosition(row, error);
}

QVariant RowSet::value(const QString &column) const
{
    return hasCurrent() ? valueAt(m_position, columnIndex(column)) : QVariant();
}

QVariant RowSet::valueAt(int row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || column >= m_shape.columns.size())
        return QVariant();
    if (m_rows[row].reading == Row::Reading::Unread)
        m_pages.readPageOf(row);
    return m_rows[row].values.value(column);
}

int RowSet::goneCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.reading == Row::Reading::Gone; }));
}

bool RowSet::isGone(int row) const
{
    if (row < 0 || row >= count())
        return false;
    if (m_rows[row].reading == Row::Reading::Unread)
        m_pages.readPageOf(row);
    return m_rows[row].reading == Row::Reading::Gone;
}

bool RowSet::findGone(QString *error)
{
    QSet<qint64> standing;
    if (!m_pages.readStandingIdentities(&standing, error))
        return false;
    for (int index = 0; index < count(); ++index) {
        Row &row = m_rows[index];
        if (row.state != Row::State::Clean || row.reading == Row::Reading::Gone || standing.contains(row.identity))
            continue;
        row.values = QVector<QVariant>(m_shape.columns.size());
        row.reading = Row::Reading::Gone;
        for (int c = 0; c < m_shape.columns.size(); ++c)
            emit valueChanged(index, c);
    }
    return true;
}

qint64 RowSet::identityAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[row].identity : 0;
}

int RowSet::earliestRowWith(const QString &column, const QString &text) const
{
    const int c = columnIndex(column);
    if (c < 0)
        return -1;
    const QVariantList values = m_pages.columnValues(c);
    int earliest = -1;
    for (int row = 0; row < count(); ++row) {
        if (values[row].toString() == text && (earliest < 0 || identityAt(row) < identityAt(earliest)))
            earliest = row;
    }
    return earliest;
}

int RowSet::rowOfIdentity(qint64 identity) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_rows[row].state != Row::State::New && m_rows[row].identity == identity)
            return row;
    }
    return -1;
}

bool RowSet::isNull(const QString &column) const
{
    return StoredValue::isEmpty(value(column));
}

void RowSet::setValue(const QString &column, const QVariant &value)
{
    if (hasCurrent())
        setValueAt(m_position, columnIndex(column), value);
}

void RowSet::setValueAt(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= count() || column < 0 || column >= m_shape.columns.size())
        return;
    if (m_rows[row].reading == Row::Reading::Unread)
        m_pages.readPageOf(row);
    Row &r = m_rows[row];
    if (StoredValue::same(r.values[column], value))
        return;
    if (r.state == Row::State::Clean) {
        m_originals.insert(r.serial, r.values);
        r.state = Row::State::Modified;
    }
    r.values[column] = value;
    m_sortedBy.clear();
    emit valueChanged(row, column);
}

bool RowSet::hasPendingChanges() const
{
    if (!m_batch.deleted().isEmpty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.state != Row::State::Clean; });
}

bool RowSet::isAdding() const
{
    return hasCurrent() && m_rows[m_position].state == Row::State::New;
}

bool RowSet::addNew(QString *error)
{
    if (!storeBeforeLeaving(error))
        return false;
    Row row;
    row.values.resize(m_shape.columns.size());
    row.serial = m_bookmarks.next();
    row.state = Row::State::New;
    m_rows.append(row);
    m_sortedBy.clear();
    m_position = count() - 1;
    emit rowInserted(m_position);
    emit currentChanged();
    return true;
}

bool RowSet::update(QString *error)
{
    if (!hasPendingChanges())
        return true;
    if (RowSetTransaction::storeTogether({this}, m_shape.connectionName, error))
        return true;
    // What was typed stays pending, set on what the other desk stored, so that storing again
    // (after the user has seen the other desk's values) can succeed.
    if (m_writes.lastConflict().happened)
        rebase(error);
    return false;
}

void RowSet::cancelUpdate()
{
    const bool hadCurrent = hasCurrent();
    const Bookmark current = bookmark();
    QVector<Row> kept;
    kept.reserve(m_rows.size());
    for (Row &row : m_rows) {
        if (row.state == Row::State::New)
            continue;
        if (row.state == Row::State::Modified) {
            row.values = m_originals.take(row.serial);
            row.state = Row::State::Clean;
        }
        kept.append(std::move(row));
    }
    // Rows deleted in a batch come back where they were, the last deletion first.
    m_batch.restoreInto(kept);
    m_rows = std::move(kept);

    int position = RowBookmarks::rowOf(m_rows, current);
    if (position < 0)
        position = hadCurrent ? count() - 1 : std::min(m_position, count());
    m_position = m_rows.isEmpty() ? -1 : position;
    emit rowsReset();
    emit currentChanged();
}

bool RowSet::remove(QString *error)
{
    return removeAt(m_position, error);
}

bool RowSet::removeAt(int index, QString *error)
{
    if (index < 0 || index >= count())
        return fail(error, QStringLiteral("削除する行がありません。"));
    Row &row = m_rows[index];
    if (row.state != Row::State::New) {
        if (m_batch.isOn()) {
            m_batch.holdDeletion(row, index, m_originals);
        } else if (!m_writes.removeNow(row, error)) {
            if (m_writes.lastConflict().happened)
                refresh(row.identity, error);
            return false;
        }
    }
    dropRow(index);
    return true;
}

void RowSet::dropRow(int index)
{
    m_originals.remove(m_rows[index].serial);
    m_rows.removeAt(index);
    emit rowRemoved(index);
    if (index < m_position || m_position >= count())
        --m_position;
    if (m_rows.isEmpty())
        m_position = -1;
    emit currentChanged();
}

void RowSet::sort(const QString &key)
{
    const QVector<RowOrder::Key> keys = RowOrder::parse(key, [this](const QString &column) { return columnIndex(column); });
    if (keys.isEmpty())
        return;
    if (key == m_sortedBy) {
        emit rowsReset();
        emit currentChanged();
        return;
    }
    QVector<RowOrder::Values> values;
    for (const RowOrder::Key &k : keys) {
        // Of the rows whose values were never asked for, a key column's value is the one read
        // with the keys (a text in the form of dates taken as its digits); of any other column
        // only that column is read.
        const qsizetype known = m_shape.keyColumns.indexOf(k.column);
        RowOrder::Values of;
        of.descending = k.descending;
        if (known < 0) {
            of.value = [column = m_pages.columnValues(k.column)](qsizetype r) { return column[r]; };
            values.append(std::move(of));
            continue;
        }
        const auto unreadKey = [this](const Row &row) { return row.reading == Row::Reading::Unread && row.keyRow >= 0; };
        of.fixedForm = [this, known, unreadKey](qsizetype r) -> std::optional<qint64> {
            const Row &row = m_rows[r];
            if (!unreadKey(row))
                return std::nullopt;
            const KeyCell &cell = m_pages.keyCell(row, known);
            return cell.kind == KeyCell::Kind::FixedFormText ? std::optional<qint64>(cell.payload) : std::nullopt;
        };
        of.value = [this, known, unreadKey, column = k.column](qsizetype r) {
            const Row &row = m_rows[r];
            return unreadKey(row) ? m_pages.keyValue(row, known) : row.values.value(column);
        };
        values.append(std::move(of));
    }
    const std::optional<std::vector<qsizetype>> order = RowOrder::of(m_rows.size(), values);
    const Bookmark current = bookmark();
    if (order) {
        RowOrder::apply(m_rows.data(), *order);
        if (const int row = RowBookmarks::rowOf(m_rows, current); row >= 0)
            m_position = row;
    }
    m_sortedBy = key;
    emit rowsReset();
    emit currentChanged();
}

std::unique_ptr<RowSet> RowSet::snapshot(QString *error) const
{
    const bool held = std::none_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.reading == Row::Reading::Unread; });
    // A lazily read set is copied by its keys, which fix its rows and their order; only the
    // rows that still stand in the database are taken.
    QSet<qint64> standing;
    if (!held && !m_pages.readStandingIdentities(&standing, error))
        return nullptr;
    std::unique_ptr<RowSet> copy(new RowSet(m_shape.connectionName, m_shape.source));
    copy->m_shape = m_shape;
    copy->m_bookmarks = m_bookmarks;
    if (held) {
        // The rows are shared until one of the two sets changes them.
        copy->m_rows = m_rows;
        copy->m_rows.removeIf([](const Row &r) { return r.state == Row::State::New; });
        copy->m_originals = m_originals;
    } else {
        copy->m_rows.reserve(count());
        for (const Row &row : m_rows) {
            if (row.state == Row::State::New || !standing.contains(row.identity))
                continue;
            Row copied;
            copied.identity = row.identity;
            copied.version = row.version;
            copied.serial = row.serial;
            copied.keyRow = row.keyRow;
            // Values not yet stored, or not read, are read again from the database when asked for.
            if (row.state == Row::State::Clean && row.reading == Row::Reading::Read)
                copied.values = row.values;
            else
                copied.reading = Row::Reading::Unread;
            copy->m_rows.append(std::move(copied));
        }
    }
    copy->m_position = copy->m_rows.isEmpty() ? -1 : 0;
    return copy;
}

RowSet::Bookmark RowSet::bookmark() const
{
    return hasCurrent() ? m_rows[m_position].serial : 0;
}

QVariantList RowSet::columnValues(int column) const
{
    return m_pages.columnValues(column);
}

bool RowSet::writePending(QString *error)
{
    return m_writes.writePending(error);
}

void RowSet::acceptWritten()
{
    m_writes.acceptWritten();
}

bool RowSet::refresh(qint64 identity, QString *error)
{
    return m_writes.refresh(identity, error);
}

bool RowSet::rebase(QString *error)
{
    return m_writes.rebase(error);
}

QList<RowSet::PendingRow> RowSet::pendingRows() const
{
    return m_writes.pendingRows();
}

bool RowSet::holdCurrent(QString *error)
{
    return m_writes.holdCurrent(error);
}

bool RowSet::readCurrent(const QVector<int> &rows, QVector<Current> *current, QString *error) const
{
    return m_writes.readCurrent(rows, current, error);
}

bool RowSet::writeCurrent(Current &current, const QHash<int, QVariant> &changes, QString *error) const
{
    return m_writes.writeCurrent(current, changes, error);
}

bool RowSet::removeCurrent(const Current &current, QString *error) const
{
    return m_writes.removeCurrent(current, error);
}

void RowSet::acceptCurrent(const QVector<Current> &written, QVector<int> gone)
{
    m_writes.acceptCurrent(written, std::move(gone));
}
