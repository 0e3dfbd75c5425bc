#include "data/RowSet.h"

#include "common/Failure.h"
#include "common/JapaneseDate.h"
#include "common/JapaneseText.h"
#include "data/JapaneseCollation.h"
#include "data/LostConnection.h"
#include "data/RowReader.h"
#include "data/RowSetTransaction.h"
#include "data/Schema.h"
#include "data/ServerOpener.h"
#include "data/SqlName.h"
#include "data/StatementTranslator.h"
#include "data/TextOrder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

const QString kIdentityAlias = QStringLiteral("__identity");
const QString kVersionAlias = QStringLiteral("__version");
const QString kUnreadRows = QStringLiteral("データベースから行を読み込めませんでした。");
// Rows read at a time when their values are first asked for: a screen of a grid and more.
const int kPageRows = 256;
// Room for the most applications a register holds: a selection of applications is held whole
// once read; only the rows of reports that join many rows to each application are let go.
const std::size_t kHeldPages = (Schema::maxApplications + kPageRows - 1) / kPageRows;

// A column as the program names it: the server gives its names in lower case (tel).
QString declaredName(const QString &table, const QString &field)
{
    if (const Schema::Table *declared = Schema::table(table)) {
        for (const Schema::Column &column : declared->columns) {
            if (column.name.compare(field, Qt::CaseInsensitive) == 0)
                return column.name;
        }
    }
    return field;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// Equal as the database's text columns compare: a find for "p1" finds "P1".
bool matchesValue(const QVariant &cell, const QVariant &value)
{
    if (isNumber(cell) && isNumber(value))
        return cell.toDouble() == value.toDouble();
    return TextOrder::equal(cell.toString(), value.toString());
}

// A statement without the semicolons that may end it, so that it can stand inside another.
QString withoutEnd(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// A sort key's value, made once for each row.
struct KeyValue
{
    bool empty;
    bool number;
    double numeric;
    QString text; // also for numbers in a column of texts
    std::optional<QCollatorSortKey> collated;
};

// The rows' order by one key whose values are all numbers (or empty), or nothing when they are
// in it already. The numbers are sorted with their rows beside them, not reached through the
// rows' indexes, which for hundreds of thousands of rows costs a cache miss at every comparison.
std::optional<std::vector<qsizetype>> orderOfNumbers(const std::vector<KeyValue> &values, bool descending)
{
    struct Entry
    {
        double numeric;
        qsizetype row;
        bool filled;
    };
    std::vector<Entry> entries(values.size());
    for (size_t r = 0; r < values.size(); ++r)
        entries[r] = {values[r].numeric, qsizetype(r), !values[r].empty};
    const auto before = [descending](const Entry &a, const Entry &b) {
        const int c = a.filled != b.filled ? (a.filled ? 1 : -1) : (a.numeric < b.numeric ? -1 : (a.numeric > b.numeric ? 1 : 0));
        return descending ? c > 0 : c < 0;
    };
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(), before);
    std::vector<qsizetype> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}

} // namespace

RowSet::RowSet(QString connectionName, Source source)
    : m_connectionName(std::move(connectionName))
    , m_source(std::move(source))
    , m_dialect(SqlDialects::ofConnection(m_connectionName))
{
}

QString RowSet::quotedName(const QString &name) const
{
    return SqlName::quoted(name, m_dialect);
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
    set->m_versioned = Schema::table(source.table) != nullptr;
    const QString identity = source.identity.isEmpty() ? Schema::keyOf(source.table) : source.identity;
    QString leading = identity + QStringLiteral(" AS ") + kIdentityAlias;
    if (set->m_versioned) {
        // The version comes from the table the key does (Ord.rowid, Ord.rowversion).
        const qsizetype dot = identity.lastIndexOf(u'.');
        const QString version = source.version.isEmpty() ? identity.left(dot + 1) + Schema::versionColumn : source.version;
        leading += QStringLiteral(", ") + version + QStringLiteral(" AS ") + kVersionAlias;
    }
    set->m_sql = withoutEnd(StatementTranslator::withLeadingColumn(translated, leading));
    if (!source.keysStatement.isEmpty()) {
        const QString keys = StatementTranslator::translate(source.keysStatement, &translateError, SqlDialects::ofConnection(connectionName));
        if (keys.isEmpty()) {
            fail(error, translateError);
            return nullptr;
        }
        set->m_keysSql = withoutEnd(StatementTranslator::withLeadingColumn(keys, leading));
    }
    const bool read = source.readAtOnce ? set->readAll(error) : set->readKeys(error);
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
    for (int r = 0; r < std::min(set->count(), kPageRows); ++r) {
        if (set->m_rows[r].reading == Row::Reading::Unread)
            firstPage.append(r);
    }
    QString readError;
    if (!set->readRows(firstPage, &readError)) {
        fail(error, kUnreadRows + readError);
        return nullptr;
    }
    set->m_position = set->m_rows.isEmpty() ? -1 : 0;
    return set;
}

QString RowSet::wrapped(const QString &select, const QString &condition) const
{
    return wrapped(m_sql, select, condition);
}

QString RowSet::wrapped(const QString &sql, const QString &select, const QString &condition) const
{
    // The statement ends on a line of its own, so that a comment at its end comments out nothing.
    QString query = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM (") + sql + QStringLiteral("\n) AS rowset");
    if (!condition.isEmpty())
        query += QStringLiteral(" WHERE ") + condition;
    return query;
}

void RowSet::takeColumns(const QStringList &fieldNames)
{
    for (int i = m_versioned ? 2 : 1; i < fieldNames.size(); ++i) {
        if (Schema::isOwnColumn(fieldNames[i]))
            continue;
        m_columns.append(declaredName(m_source.table, fieldNames[i]));
        m_fieldNames.append(fieldNames[i]);
        m_fields.append(i);
    }
}

bool RowSet::readKeys(QString *error)
{
    const auto reader = RowReader::on(m_connectionName);
    // The engine names the columns without reading a row.
    if (!reader->exec(wrapped(QStringLiteral("*"), QStringLiteral("1 = 0")), m_source.parameters, error))
        return false;
    takeColumns(reader->fieldNames());
    QString keys = m_versioned ? kIdentityAlias + QStringLiteral(", ") + kVersionAlias : kIdentityAlias;
    const auto readWithKeys = [&](const QString &name) {
        const int column = columnIndex(name);
        if (column >= 0 && !m_keyColumns.contains(column)) {
            m_keyColumns.append(column);
            keys += QStringLiteral(", ") + quotedName(m_fieldNames[column]);
        }
        return int(m_keyColumns.indexOf(column));
    };
    for (const QString &part : m_source.orderedBy.split(u',', Qt::SkipEmptyParts))
        readWithKeys(part.section(u' ', 0, 0, QString::SectionSkipEmpty));
    bool toldApart = m_versioned && !m_source.distinctBy.isEmpty();
    for (const QString &name : m_source.distinctBy) {
        const int key = readWithKeys(name);
        toldApart = toldApart && key >= 0;
        m_distinctKeys.append(key);
    }
    if (!toldApart)
        m_distinctKeys.clear();
    m_valuesFromTable = m_versioned && (m_source.valuesFromTable || toldApart);
    // A keys statement that names each key column once is read as it stands: wrapped in a
    // query, its engine would hand every row on through the subquery, which costs a DISTINCT
    // over joined tables half as much again as the statement itself.
    QVector<int> keyFields; // where each key column is in a row read
    bool asItStands = false;
    if (!m_keysSql.isEmpty()) {
        if (!reader->exec(m_keysSql, m_source.parameters, error))
            return false;
        const QStringList names = reader->fieldNames();
        for (int column : std::as_const(m_keyColumns))
            keyFields.append(names.count(m_fieldNames[column]) == 1 ? int(names.indexOf(m_fieldNames[column])) : -1);
        asItStands = !keyFields.contains(-1);
    }
    if (!asItStands) {
        if (!reader->exec(wrapped(m_keysSql.isEmpty() ? m_sql : m_keysSql, keys, QString()), m_source.parameters, error))
            return false;
        keyFields.clear();
        for (int k = 0; k < m_keyColumns.size(); ++k)
            keyFields.append((m_versioned ? 2 : 1) + k);
    }
    std::vector<qint64> identities;
    while (reader->next()) {
        Row row;
        row.identity = reader->integer(0);
        if (m_versioned)
            row.version = reader->integer(1);
        row.keyRow = int(m_rows.size());
        for (int k = 0; k < m_keyColumns.size(); ++k)
            m_keyCells.append(reader->keyCell(keyFields[k], &m_otherKeyValues));
        row.serial = m_nextSerial++;
        row.reading = Row::Reading::Unread;
        if (m_distinctKeys.isEmpty())
            identities.push_back(row.identity);
        m_rows.append(std::move(row));
    }
    // A step that fails (on a damaged page, for one) ends the walk as the last row does; only
    // the error tells them apart, and a part of the rows must never pass for all of them.
    if (!reader->failure().isEmpty())
        return fail(error, kUnreadRows + reader->failure());
    // Rows that share an identity and nothing that tells them apart cannot be found again by
    // a later read: they are read now.
    std::sort(identities.begin(), identities.end());
    if (m_distinctKeys.isEmpty() && std::adjacent_find(identities.begin(), identities.end()) != identities.end()) {
        m_rows.clear();
        m_columns.clear();
        m_fieldNames.clear();
        m_fields.clear();
        m_keyColumns.clear();
        m_keyCells.clear();
        m_otherKeyValues.clear();
        return readAll(error);
    }
    m_readAgainByKeys = true;
    return true;
}

bool RowSet::readAll(QString *error)
{
    const auto reader = RowReader::on(m_connectionName);
    if (!reader->exec(m_sql, m_source.parameters, error))
        return false;
    takeColumns(reader->fieldNames());
    while (reader->next()) {
        Row row;
        row.identity = reader->integer(0);
        if (m_versioned)
            row.version = reader->integer(1);
        row.values.resize(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.values[i] = reader->value(m_fields[i]);
        row.serial = m_nextSerial++;
        m_rows.append(std::move(row));
    }
    if (!reader->failure().isEmpty())
        return fail(error, kUnreadRows + reader->failure());
    return true;
}

bool RowSet::readRows(const QVector<int> &rows, QString *error) const
{
    if (readRowsOnce(rows, error))
        return true;
    // A server that dropped the connection and answers again is read from anew.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!LostConnection::reopen(db))
        return false;
    if (error)
        error->clear();
    return readRowsOnce(rows, error);
}

bool RowSet::readRowsOnce(const QVector<int> &rows, QString *error) const
{
    if (rows.isEmpty())
        return true;
    QHash<qint64, QVector<int>> waiting;
    waiting.reserve(rows.size());
    QVariantList parameters = m_source.parameters;
    for (int r : rows) {
        QVector<int> &ofIdentity = waiting[m_rows[r].identity];
        if (ofIdentity.isEmpty())
            parameters.append(m_rows[r].identity);
        ofIdentity.append(r);
    }
    const QString condition = QStringLiteral(" IN (") + StatementTranslator::placeholders(parameters.size() - m_source.parameters.size()) + u')';
    const auto reader = RowReader::on(m_connectionName);
    bool read = false;
    if (!m_valuesFromTable) {
        read = reader->exec(wrapped(QStringLiteral("*"), kIdentityAlias + condition), parameters, error);
        // Identities are unique here: a set whose identities repeat without distinctBy is read whole.
        while (read && reader->next()) {
            for (int r : waiting.take(reader->integer(0))) {
                Row &row = m_rows[r];
                // The version read with the values is the one that a write of them must find.
                if (m_versioned)
                    row.version = reader->integer(1);
                row.values.resize(m_fields.size());
                for (int i = 0; i < m_fields.size(); ++i)
                    row.values[i] = reader->value(m_fields[i]);
                row.reading = Row::Reading::Read;
            }
        }
    } else {
        // The table gives the values without the statement's conditions and joins, which
        // would be worked through again for every page. The rows of one identity share every
        // value but those that tell them apart, which came with the keys.
        const QVector<int> columns = tableColumns();
        QStringList names{quotedName(keyColumn()), quotedName(Schema::versionColumn)};
        for (int c : columns)
            names.append(quotedName(m_columns[c]));
        read = reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QStringLiteral(", ")), quotedName(m_source.table),
                                                                            quotedName(keyColumn()) + condition),
                            QVariantList(parameters.cbegin() + m_source.parameters.size(), parameters.cend()), error);
        while (read && reader->next()) {
            const QVector<int> ofIdentity = waiting.take(reader->integer(0));
            if (ofIdentity.isEmpty())
                continue;
            // The values are made once for all the rows of the identity, which share them
            // until their own columns are put in.
            QVector<QVariant> values(m_fields.size());
            for (int i = 0; i < columns.size(); ++i)
                values[columns[i]] = reader->value(2 + i);
            const qint64 version = reader->integer(1);
            for (int r : ofIdentity) {
                Row &row = m_rows[r];
                row.version = version;
                row.values = values;
                for (int d = 0; d < m_distinctKeys.size(); ++d)
                    row.values[m_keyColumns[m_distinctKeys[d]]] = keyValue(row, m_distinctKeys[d]);
                row.reading = Row::Reading::Read;
            }
        }
    }
    if (read && !reader->failure().isEmpty()) {
        read = false;
        fail(error, reader->failure());
    }
    for (const QVector<int> &unread : std::as_const(waiting)) {
        for (int r : unread) {
            Row &row = m_rows[r];
            row.values = QVector<QVariant>(m_fields.size());
            row.reading = read ? Row::Reading::Gone : Row::Reading::Failed;
        }
    }
    // What is held changes, what the set is does not: the signal may leave a const reader.
    if (read && !waiting.isEmpty())
        emit const_cast<RowSet *>(this)->rowsGone();
    return read;
}

QVariant RowSet::keyValue(const Row &row, qsizetype key) const
{
    return row.keyRow < 0 ? QVariant() : keyCell(row, key).value(m_otherKeyValues);
}

QVector<int> RowSet::tableColumns() const
{
    QVector<int> columns;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (std::none_of(m_distinctKeys.cbegin(), m_distinctKeys.cend(), [&](int k) { return m_keyColumns[k] == c; }))
            columns.append(c);
    }
    return columns;
}

void RowSet::readPageOf(int row) const
{
    const int page = row / kPageRows;
    const int first = page * kPageRows;
    QVector<int> unread;
    for (int r = first; r < std::min(count(), first + kPageRows); ++r) {
        if (m_rows[r].reading == Row::Reading::Unread)
            unread.append(r);
    }
    QString error;
    if (!readRows(unread, &error))
        reportReadFailure(error);
    if (m_readAgainByKeys && !unread.isEmpty())
        holdPage(page);
}

void RowSet::holdPage(int page) const
{
    m_heldPages.push_back(page);
    while (m_heldPages.size() > kHeldPages) {
        const int oldest = m_heldPages.front();
        m_heldPages.pop_front();
        // After a sort a page may come back under the same number: the one just read stays.
        if (oldest == page)
            continue;
        for (int r = oldest * kPageRows; r < std::min(count(), (oldest + 1) * kPageRows); ++r) {
            Row &row = m_rows[r];
            // A row with changes, or the current one, keeps what the user sees and edits.
            if (r == m_position || row.state != Row::State::Clean || row.reading != Row::Reading::Read)
                continue;
            row.values = QVector<QVariant>();
            row.reading = Row::Reading::Unread;
        }
    }
}

void RowSet::reportReadFailure(const QString &error) const
{
    m_readError = kUnreadRows + error;
    ++m_readFailures;
    // What is held changes, what the set is does not: the signal may leave a const reader.
    if (m_signalReadFailures)
        emit const_cast<RowSet *>(this)->readFailed(m_readError);
}

bool RowSet::storeBeforeLeaving(QString *error)
{
    if (m_batch || !hasCurrent() || m_rows[m_position].state == Row::State::Clean)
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
    if (row < 0 || row >= count() || column < 0 || column >= m_columns.size())
        return QVariant();
    if (m_rows[row].reading == Row::Reading::Unread)
        readPageOf(row);
    return m_rows[row].values.value(column);
}

QVariantList RowSet::columnValues(int column) const
{
    QVariantList values(count());
    if (column < 0 || column >= m_columns.size())
        return values;
    QHash<qint64, QVector<int>> unread;
    const qsizetype known = m_keyColumns.indexOf(column);
    for (int r = 0; r < count(); ++r) {
        if (m_rows[r].reading != Row::Reading::Unread)
            values[r] = m_rows[r].values.value(column);
        else if (known >= 0)
            values[r] = keyValue(m_rows[r], known);
        else
            unread[m_rows[r].identity].append(r);
    }
    if (unread.isEmpty())
        return values;
    const auto reader = RowReader::on(m_connectionName);
    QString error;
    // A column that is not among those that tell rows apart is the table's own (see readRows).
    const bool read = !m_valuesFromTable
                          ? reader->exec(wrapped(kIdentityAlias + QStringLiteral(", ") + quotedName(m_fieldNames[column]), QString()),
                                         m_source.parameters, &error)
                          : reader->exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                             .arg(quotedName(keyColumn()), quotedName(m_columns[column]), quotedName(m_source.table)),
                                         {}, &error);
    while (read && reader->next()) {
        const QVariant value = reader->value(1);
        for (int r : unread.take(reader->integer(0)))
            values[r] = value;
    }
    if (read && !reader->failure().isEmpty())
        error = reader->failure();
    if (!error.isEmpty())
        reportReadFailure(error);
    return values;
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
        readPageOf(row);
    return m_rows[row].reading == Row::Reading::Gone;
}

bool RowSet::findGone(QString *error)
{
    QSet<qint64> standing;
    if (!readStandingIdentities(&standing, error))
        return false;
    for (int index = 0; index < count(); ++index) {
        Row &row = m_rows[index];
        if (row.state != Row::State::Clean || row.reading == Row::Reading::Gone || standing.contains(row.identity))
            continue;
        row.values = QVector<QVariant>(m_columns.size());
        row.reading = Row::Reading::Gone;
        for (int c = 0; c < m_columns.size(); ++c)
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
    const QVariantList values = columnValues(c);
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
    return isEmptyValue(value(column));
}

void RowSet::setValue(const QString &column, const QVariant &value)
{
    if (hasCurrent())
        setValueAt(m_position, columnIndex(column), value);
}

void RowSet::setValueAt(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= count() || column < 0 || column >= m_columns.size())
        return;
    if (m_rows[row].reading == Row::Reading::Unread)
        readPageOf(row);
    Row &r = m_rows[row];
    if (sameValue(r.values[column], value))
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
    if (!m_deletedRows.isEmpty())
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
    row.values.resize(m_columns.size());
    row.serial = m_nextSerial++;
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
    if (RowSetTransaction::storeTogether({this}, m_connectionName, error))
        return true;
    // What was typed stays pending, set on what the other desk stored, so that storing again
    // (after the user has seen the other desk's values) can succeed.
    if (m_conflict.happened)
        rebase(error);
    return false;
}

QVariant RowSet::storageValue(const QString &column, const QVariant &value, QString *error) const
{
    if (isEmptyValue(value))
        return QVariant();
    switch (Schema::kindOf(m_source.table, column)) {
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
        if (const Schema::Column *declared = Schema::column(m_source.table, column);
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

bool RowSet::writeRow(Row &row, QString *error)
{
    const Schema::Table *table = Schema::table(m_source.table);
    if (!table)
        return fail(error, QStringLiteral("表「%1」には書き込めません。").arg(m_source.table));

    QStringList names;
    QVector<QVariant> stored = row.values;
    const QVector<QVariant> original = m_originals.value(row.serial);
    QVariantList bound;
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString &name = m_columns[c];
        const bool inTable = std::any_of(table->columns.begin(), table->columns.end(),
                                         [&](const Schema::Column &col) { return col.name == name; });
        if (!inTable)
            continue;
        QString conversionError;
        stored[c] = storageValue(name, row.values[c], &conversionError);
        if (!conversionError.isEmpty())
            return fail(error, conversionError);
        const bool changed = row.state == Row::State::New ? !stored[c].isNull()
                                                          : !sameValue(original.value(c), stored[c])
                                                                || !sameValue(row.values[c], stored[c]);
        if (!changed)
            continue;
        names.append(name);
        bound.append(stored[c]);
    }

    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    qint64 identity = row.identity;
    qint64 version = row.version;
    if (row.state == Row::State::New) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_source.table));
        } else {
            QStringList quoted;
            for (const QString &n : names)
                quoted.append(quotedName(n));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedName(m_source.table), quoted.join(QStringLiteral(", ")),
                           StatementTranslator::placeholders(names.size()));
        }
        sql += QStringLiteral(" RETURNING %1, %2").arg(quotedName(keyColumn()), quotedName(Schema::versionColumn));
        if (!query.prepare(sql))
            return fail(error, ServerOpener::describe(query));
        for (const QVariant &v : bound)
            query.addBindValue(v);
        if (!query.exec() || !query.next())
            return fail(error, ServerOpener::describe(query));
        identity = query.value(0).toLongLong();
        version = query.value(1).toLongLong();
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets.append(quotedName(n) + QStringLiteral(" = ?"));
        sets.append(QStringLiteral("%1 = %1 + 1").arg(quotedName(Schema::versionColumn)));
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4 = ?")
                               .arg(quotedName(m_source.table), sets.join(QStringLiteral(", ")),
                                    quotedName(keyColumn()), quotedName(Schema::versionColumn))))
            return fail(error, ServerOpener::describe(query));
        for (const QVariant &v : bound)
            query.addBindValue(v);
        query.addBindValue(row.identity);
        query.addBindValue(row.version);
        if (!query.exec())
            return fail(error, ServerOpener::describe(query));
        if (query.numRowsAffected() != 1)
            return conflictOf(row, error);
        ++version;
    }

    // A key that the database assigns (the annuity ID) is the row identity itself.
    const int idColumn = columnIndex(QStringLiteral("ID"));
    if (row.state == Row::State::New && idColumn >= 0 && stored[idColumn].isNull())
        stored[idColumn] = identity;
    m_written.append({row.serial, identity, version, stored});
    return true;
}

QString RowSet::keyColumn() const
{
    return Schema::keyOf(m_source.table);
}

bool RowSet::removeFromDatabase(const Row &row, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                           .arg(quotedName(m_source.table), quotedName(keyColumn()), quotedName(Schema::versionColumn))))
        return fail(error, ServerOpener::describe(query));
    query.addBindValue(row.identity);
    query.addBindValue(row.version);
    if (!query.exec())
        return fail(error, ServerOpener::describe(query));
    if (query.numRowsAffected() != 1)
        return conflictOf(row, error);
    return true;
}

// The row was changed or deleted since it was read: what was typed is kept for the user, and
// the reason names which.
bool RowSet::conflictOf(const Row &row, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    bool exists = true;
    if (query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quotedName(m_source.table), quotedName(keyColumn())))) {
        query.addBindValue(row.identity);
        if (query.exec())
            exists = query.next();
    }
    if (query.lastError().isValid())
        return fail(error, ServerOpener::describe(query));
    m_conflict.happened = true;
    m_conflict.identity = row.identity;
    m_conflict.deleted = !exists;
    m_conflict.typed.clear();
    for (int c = 0; c < m_columns.size(); ++c) {
        if (row.state == Row::State::Modified && !sameValue(m_originals.value(row.serial).value(c), row.values[c]))
            m_conflict.typed.append({m_columns[c], row.values[c]});
    }
    return fail(error, conflictText(!exists));
}

QString RowSet::conflictText(bool deleted) const
{
    const QString what = m_source.table == Schema::applications ? QStringLiteral("この出願")
                         : m_source.table == Schema::customers  ? QStringLiteral("この顧客情報")
                                                                : QStringLiteral("この行");
    return what + (deleted ? QStringLiteral("は他の端末で削除されています。") : QStringLiteral("は他の端末で変更されています。"));
}

QVector<int> RowSet::ownColumns() const
{
    QVector<int> columns;
    const Schema::Table *table = Schema::table(m_source.table);
    for (int c = 0; c < m_columns.size(); ++c) {
        if (table && std::any_of(table->columns.begin(), table->columns.end(),
                                 [&](const Schema::Column &col) { return col.name == m_columns[c]; }))
            columns.append(c);
    }
    return columns;
}

bool RowSet::readStored(qint64 identity, Stored *stored, QString *error) const
{
    const QVector<int> columns = ownColumns();
    QStringList read{quotedName(Schema::versionColumn)};
    for (int c : columns)
        read.append(quotedName(m_columns[c]));
    const auto reader = RowReader::on(m_connectionName);
    QString failure;
    if (!reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(read.join(QStringLiteral(", ")), quotedName(m_source.table), quotedName(keyColumn())),
                      {identity}, &failure))
        return fail(error, failure);
    stored->found = reader->next();
    if (!stored->found)
        return reader->failure().isEmpty() || fail(error, reader->failure());
    stored->version = reader->integer(0);
    stored->values = QVector<QVariant>(m_columns.size());
    for (int i = 0; i < columns.size(); ++i)
        stored->values[columns[i]] = reader->value(i + 1);
    return true;
}

void RowSet::showStored(int index, const Stored &stored)
{
    Row &row = m_rows[index];
    if (row.reading == Row::Reading::Unread)
        readPageOf(index);
    m_sortedBy.clear();
    row.version = stored.version;
    row.values.resize(m_columns.size());
    const QVector<int> columns = ownColumns();
    for (int c : columns)
        row.values[c] = stored.values.value(c);
    m_originals.remove(row.serial);
    row.state = Row::State::Clean;
    row.reading = Row::Reading::Read;
    for (int c : columns)
        emit valueChanged(index, c);
    if (index == m_position)
        emit currentChanged();
}

bool RowSet::refresh(qint64 identity, QString *error)
{
    if (rowOfIdentity(identity) < 0)
        return true;
    Stored stored;
    if (!readStored(identity, &stored, nullptr)) {
        if (error)
            *error += QStringLiteral("\n最新の内容を読めませんでした。");
        return false;
    }
    // Every row of the identity (the rows of one application in a joined set) shows it.
    for (int index = count() - 1; index >= 0; --index) {
        if (m_rows[index].state == Row::State::New || m_rows[index].identity != identity)
            continue;
        if (stored.found)
            showStored(index, stored);
        else
            dropRow(index);
    }
    return true;
}

bool RowSet::rebase(QString *error)
{
    m_rebased.clear();
    const QVector<int> columns = ownColumns();
    for (int index = count() - 1; index >= 0; --index) {
        Row &row = m_rows[index];
        if (row.state != Row::State::Modified)
            continue;
        Stored stored;
        if (!readStored(row.identity, &stored, error))
            return false;
        const QVector<QVariant> original = m_originals.value(row.serial);
        RowConflict conflict;
        conflict.identity = row.identity;
        for (int c : columns) {
            if (!sameValue(original.value(c), row.values[c]))
                conflict.typed.append({m_columns[c], row.values[c], stored.values.value(c)});
        }
        if (!stored.found) {
            // Nothing is left to put the typed values on: they go with the report.
            conflict.deleted = true;
            m_rebased.append(conflict);
            dropRow(index);
            continue;
        }
        if (stored.version == row.version)
            continue;
        // What was typed stays; every other cell shows what the other desk stored, and the
        // row's version becomes the stored one, so that storing again writes what was typed.
        QVector<QVariant> base = original;
        for (int c : columns) {
            const bool typed = !sameValue(original.value(c), row.values[c]);
            if (typed && !sameValue(original.value(c), stored.values.value(c)))
                conflict.cells.append({m_columns[c], row.values[c], stored.values.value(c)});
            if (!typed && !sameValue(row.values[c], stored.values.value(c))) {
                row.values[c] = stored.values.value(c);
                emit valueChanged(index, c);
            }
            base[c] = stored.values.value(c);
        }
        row.version = stored.version;
        m_sortedBy.clear();
        if (std::all_of(columns.begin(), columns.end(), [&](int c) { return sameValue(base[c], row.values[c]); })) {
            m_originals.remove(row.serial);
            row.state = Row::State::Clean;
        } else {
            m_originals.insert(row.serial, base);
        }
        m_rebased.append(conflict);
    }
    for (qsizetype d = m_deletedRows.size() - 1; d >= 0; --d) {
        Row &row = m_deletedRows[d].row;
        Stored stored;
        if (!readStored(row.identity, &stored, error))
            return false;
        if (!stored.found) {
            // Deleted elsewhere as well: what was asked for is done.
            m_deletedRows.removeAt(d);
            continue;
        }
        if (stored.version == row.version)
            continue;
        RowConflict conflict;
        conflict.identity = row.identity;
        conflict.removing = true;
        for (int c : columns) {
            if (!sameValue(row.values.value(c), stored.values.value(c)))
                conflict.cells.append({m_columns[c], QVariant(), stored.values.value(c)});
            row.values[c] = stored.values.value(c);
        }
        row.version = stored.version;
        m_rebased.append(conflict);
    }
    if (!m_rebased.isEmpty())
        emit currentChanged();
    return true;
}

QList<RowSet::PendingRow> RowSet::pendingRows() const
{
    QList<PendingRow> pending;
    const QVector<int> columns = ownColumns();
    for (const Row &row : m_rows) {
        if (row.state == Row::State::Clean)
            continue;
        PendingRow entry;
        entry.kind = row.state == Row::State::New ? PendingRow::Kind::New : PendingRow::Kind::Changed;
        const QVector<QVariant> original = m_originals.value(row.serial);
        for (int c : columns) {
            const bool wanted = row.state == Row::State::New ? !isEmptyValue(row.values.value(c))
                                                              : !sameValue(original.value(c), row.values.value(c));
            if (wanted)
                entry.cells.append({m_columns[c], row.values.value(c)});
        }
        pending.append(entry);
    }
    for (const Deleted &deleted : m_deletedRows) {
        PendingRow entry;
        entry.kind = PendingRow::Kind::Deleted;
        for (int c : columns) {
            if (!isEmptyValue(deleted.row.values.value(c)))
                entry.cells.append({m_columns[c], deleted.row.values.value(c)});
        }
        pending.append(entry);
    }
    return pending;
}

bool RowSet::readCurrent(const QVector<int> &rows, QVector<Current> *current, QString *error) const
{
    const QVector<int> columns = ownColumns();
    QStringList read{quotedName(keyColumn()), quotedName(Schema::versionColumn)};
    for (int c : columns)
        read.append(quotedName(m_columns[c]));
    // On the server each row read is held against other writers until the transaction ends; a
    // file's writing transaction holds the whole file already.
    const QString hold = m_dialect == SqlDialect::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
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
        const auto reader = RowReader::on(m_connectionName);
        QString failure;
        if (!reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5")
                              .arg(read.join(QStringLiteral(", ")), quotedName(m_source.table), quotedName(keyColumn()),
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
            entry.values = QVector<QVariant>(m_columns.size());
            for (int i = 0; i < columns.size(); ++i)
                entry.values[columns[i]] = reader->value(i + 2);
        }
        if (!reader->failure().isEmpty())
            return fail(error, reader->failure());
    }
    return true;
}

bool RowSet::writeCurrent(Current &current, const QHash<int, QVariant> &changes, QString *error) const
{
    QStringList sets;
    QVariantList bound;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        QString conversionError;
        const QVariant stored = storageValue(m_columns[it.key()], it.value(), &conversionError);
        if (!conversionError.isEmpty())
            return fail(error, conversionError);
        sets.append(quotedName(m_columns[it.key()]) + QStringLiteral(" = ?"));
        bound.append(stored);
        current.values[it.key()] = stored;
    }
    if (sets.isEmpty())
        return true;
    sets.append(QStringLiteral("%1 = %1 + 1").arg(quotedName(Schema::versionColumn)));
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(quotedName(m_source.table), sets.join(QStringLiteral(", ")), quotedName(keyColumn()))))
        return fail(error, ServerOpener::describe(query));
    for (const QVariant &value : bound)
        query.addBindValue(value);
    query.addBindValue(m_rows[current.row].identity);
    if (!query.exec())
        return fail(error, ServerOpener::describe(query));
    ++current.version;
    return true;
}

bool RowSet::removeCurrent(const Current &current, QString *error) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedName(m_source.table), quotedName(keyColumn()))))
        return fail(error, ServerOpener::describe(query));
    query.addBindValue(m_rows[current.row].identity);
    if (!query.exec())
        return fail(error, ServerOpener::describe(query));
    return true;
}

void RowSet::acceptCurrent(const QVector<Current> &written, QVector<int> gone)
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
        dropRow(row);
}

bool RowSet::holdCurrent(QString *error)
{
    // A conflict of an earlier store is no conflict of this one.
    m_conflict = Conflict();
    if (!hasCurrent() || m_rows[m_position].state == Row::State::New)
        return true;
    const Row &row = m_rows[m_position];
    // On the server the row is held against a deletion until the transaction ends; a file's
    // writing transaction holds the whole file already.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    const QString hold = m_dialect == SqlDialect::Postgres ? QStringLiteral(" FOR SHARE") : QString();
    if (!query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3").arg(quotedName(m_source.table), quotedName(keyColumn()), hold)))
        return fail(error, ServerOpener::describe(query));
    query.addBindValue(row.identity);
    if (!query.exec())
        return fail(error, ServerOpener::describe(query));
    if (query.next())
        return true;
    m_conflict.happened = true;
    m_conflict.identity = row.identity;
    m_conflict.deleted = true;
    return fail(error, conflictText(true));
}

bool RowSet::writePending(QString *error)
{
    m_written.clear();
    m_conflict = Conflict();
    for (const Deleted &deleted : m_deletedRows) {
        if (!removeFromDatabase(deleted.row, error))
            return false;
    }
    for (Row &row : m_rows) {
        if (row.state != Row::State::Clean && !writeRow(row, error))
            return false;
    }
    return true;
}

void RowSet::acceptWritten()
{
    m_deletedRows.clear();
    for (const Written &w : m_written) {
        for (int i = 0; i < count(); ++i) {
            Row &row = m_rows[i];
            if (row.serial != w.serial)
                continue;
            row.identity = w.identity;
            row.version = w.version;
            row.values = w.values;
            m_originals.remove(row.serial);
            row.state = Row::State::Clean;
            row.reading = Row::Reading::Read;
            for (int c = 0; c < m_columns.size(); ++c)
                emit valueChanged(i, c);
            break;
        }
        followWritten(w);
    }
    m_written.clear();
}

void RowSet::followWritten(const Written &written)
{
    const QVector<int> columns = ownColumns();
    for (int index = 0; index < count(); ++index) {
        Row &row = m_rows[index];
        if (row.serial == written.serial || row.state == Row::State::New || row.identity != written.identity)
            continue;
        if (row.reading == Row::Reading::Unread) {
            // Read when it is first shown, with the new version.
            continue;
        }
        const QVector<QVariant> original = m_originals.value(row.serial);
        QVector<QVariant> base = original;
        for (int c : columns) {
            const bool typed = row.state == Row::State::Modified && !sameValue(original.value(c), row.values[c]);
            if (!typed && !sameValue(row.values[c], written.values.value(c))) {
                row.values[c] = written.values.value(c);
                emit valueChanged(index, c);
            }
            if (row.state == Row::State::Modified)
                base[c] = written.values.value(c);
        }
        row.version = written.version;
        if (row.state == Row::State::Modified)
            m_originals.insert(row.serial, base);
    }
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
    for (auto it = m_deletedRows.crbegin(); it != m_deletedRows.crend(); ++it)
        kept.insert(std::clamp<qsizetype>(it->index, 0, kept.size()), it->row);
    m_deletedRows.clear();
    m_rows = std::move(kept);

    int position = -1;
    for (int i = 0; i < count(); ++i) {
        if (m_rows[i].serial == current)
            position = i;
    }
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
        if (m_batch) {
            Row kept = row;
            if (kept.state == Row::State::Modified) {
                kept.values = m_originals.take(kept.serial);
                kept.state = Row::State::Clean;
            }
            m_deletedRows.append({kept, index});
        } else {
            m_conflict = Conflict();
            if (!removeFromDatabase(row, error)) {
                if (m_conflict.happened)
                    refresh(row.identity, error);
                return false;
            }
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
    struct SortKey
    {
        int column;
        bool descending;
    };
    QVector<SortKey> keys;
    for (const QString &part : key.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const int column = columnIndex(words.first());
        if (column < 0)
            continue;
        const bool descending = words.size() > 1 && words[1].compare(QStringLiteral("Desc"), Qt::CaseInsensitive) == 0;
        keys.append({column, descending});
    }
    if (keys.isEmpty())
        return;
    if (key == m_sortedBy) {
        emit rowsReset();
        emit currentChanged();
        return;
    }

    // Every key value is examined once, not at each of the n log n comparisons. A column whose
    // texts all order by their code points (dates, numbers, docket numbers) compares them so,
    // and without folding case where none of them holds a capital (dates, for one); any other
    // compares collation keys, made once per value.
    const qsizetype n = m_rows.size();
    const qsizetype width = keys.size();
    std::vector<KeyValue> values(static_cast<size_t>(n * width));
    std::vector<bool> unfolded(static_cast<size_t>(width)); // by key: its texts compare as they are
    std::vector<bool> numbers(static_cast<size_t>(width)); // by key: every value is a number or empty
    for (qsizetype k = 0; k < width; ++k) {
        // Of the rows whose values were never asked for, a key column's value is the one read
        // with the keys (a text in the form of dates taken as its digits); of any other column
        // only that column is read.
        const qsizetype known = m_keyColumns.indexOf(keys[k].column);
        const QVariantList column = known >= 0 ? QVariantList() : columnValues(keys[k].column);
        bool byCodePoint = true;
        bool anyCapital = false;
        bool anyText = false;
        bool anyNumber = false;
        bool fixedForm = true;
        const auto unreadKey = [&](const Row &row) { return known >= 0 && row.reading == Row::Reading::Unread && row.keyRow >= 0; };
        const auto valueOf = [&](qsizetype r) {
            const Row &row = m_rows[r];
            return known < 0 ? column[r] : (unreadKey(row) ? keyValue(row, known) : row.values.value(keys[k].column));
        };
        for (qsizetype r = 0; r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            const Row &row = m_rows[r];
            if (unreadKey(row)) {
                const KeyCell &cell = keyCell(row, known);
                if (cell.kind == KeyCell::Kind::FixedFormText) {
                    // Its text is made only if the column turns out to need it.
                    kv = {false, false, double(cell.payload), QString(), std::nullopt};
                    anyText = true;
                    continue;
                }
            }
            const QVariant v = valueOf(r);
            kv.empty = isEmptyValue(v);
            kv.number = !kv.empty && isNumber(v);
            kv.numeric = kv.number ? v.toDouble() : 0;
            anyNumber = anyNumber || kv.number;
            if (!kv.empty && !kv.number) {
                kv.text = v.toString();
                anyText = true;
                if (fixedForm) {
                    const std::optional<qint64> digits = KeyCell::fixedFormDigits(kv.text);
                    fixedForm = digits.has_value();
                    kv.numeric = double(digits.value_or(0));
                }
                byCodePoint = byCodePoint && JapaneseCollation::ordersByCodePoint(kv.text);
                anyCapital = anyCapital
                             || (byCodePoint && std::any_of(kv.text.cbegin(), kv.text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }));
            }
        }
        unfolded[size_t(k)] = byCodePoint && !anyCapital;
        numbers[size_t(k)] = !anyText || (fixedForm && !anyNumber);
        // Dates (and other texts of their form) compare as the numbers of their digits.
        if (anyText && numbers[size_t(k)]) {
            for (qsizetype r = 0; r < n; ++r) {
                KeyValue &kv = values[size_t(r * width + k)];
                kv.number = !kv.empty;
                kv.text = QString();
            }
            continue;
        }
        for (qsizetype r = 0; anyText && r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (!kv.empty && !kv.number && kv.text.isNull())
                kv.text = KeyCell::fixedFormText(qint64(kv.numeric)).value({}).toString();
        }
        // A number is compared with a text by its digits; a column of numbers alone needs none.
        for (qsizetype r = 0; anyText && r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (kv.number)
                kv.text = valueOf(r).toString();
        }
        if (byCodePoint)
            continue;
        for (qsizetype r = 0; r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (!kv.empty)
                kv.collated = JapaneseCollation::sortKey(kv.text);
        }
    }
    auto compareKey = [](const KeyValue &a, const KeyValue &b, bool asTheyAre) {
        if (a.empty || b.empty)
            return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
        if (a.number && b.number)
            return a.numeric < b.numeric ? -1 : (a.numeric > b.numeric ? 1 : 0);
        if (a.collated && b.collated) {
            if (const int c = a.collated->compare(*b.collated))
                return c;
        }
        if (asTheyAre)
            return QStringView(a.text).compare(QStringView(b.text));
        return TextOrder::compare(a.text, b.text);
    };
    std::optional<std::vector<qsizetype>> order;
    if (width == 1 && numbers[0]) {
        order = orderOfNumbers(values, keys[0].descending);
    } else {
        auto before = [&](qsizetype a, qsizetype b) {
            for (qsizetype k = 0; k < width; ++k) {
                const int c = compareKey(values[size_t(a * width + k)], values[size_t(b * width + k)], unfolded[size_t(k)]);
                if (c != 0)
                    return keys[k].descending ? c > 0 : c < 0;
            }
            return false;
        };
        order.emplace(static_cast<size_t>(n));
        for (qsizetype r = 0; r < n; ++r)
            (*order)[size_t(r)] = r;
        if (std::is_sorted(order->begin(), order->end(), before))
            order.reset();
        else
            std::stable_sort(order->begin(), order->end(), before);
    }
    const Bookmark current = bookmark();
    if (order) {
        // Each row moves once, along the cycles of the order: a second list of hundreds of
        // thousands of rows would cost its memory anew.
        Row *rows = m_rows.data();
        std::vector<bool> placed(static_cast<size_t>(n));
        for (qsizetype first = 0; first < n; ++first) {
            if (placed[size_t(first)])
                continue;
            Row held = std::move(rows[first]);
            for (qsizetype at = first;;) {
                placed[size_t(at)] = true;
                const qsizetype from = (*order)[size_t(at)];
                if (from == first) {
                    rows[at] = std::move(held);
                    break;
                }
                rows[at] = std::move(rows[from]);
                at = from;
            }
        }
        for (int i = 0; current && i < count(); ++i) {
            if (m_rows[i].serial == current)
                m_position = i;
        }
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
    if (!held && !readStandingIdentities(&standing, error))
        return nullptr;
    std::unique_ptr<RowSet> copy(new RowSet(m_connectionName, m_source));
    copy->m_versioned = m_versioned;
    copy->m_sql = m_sql;
    copy->m_columns = m_columns;
    copy->m_fieldNames = m_fieldNames;
    copy->m_fields = m_fields;
    copy->m_keysSql = m_keysSql;
    copy->m_keyColumns = m_keyColumns;
    copy->m_keyCells = m_keyCells;
    copy->m_otherKeyValues = m_otherKeyValues;
    copy->m_distinctKeys = m_distinctKeys;
    copy->m_valuesFromTable = m_valuesFromTable;
    copy->m_readAgainByKeys = m_readAgainByKeys;
    copy->m_nextSerial = m_nextSerial;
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

bool RowSet::readStandingIdentities(QSet<qint64> *standing, QString *error) const
{
    const auto reader = RowReader::on(m_connectionName);
    // Where values come from the table, a row stays in the set while its table holds it;
    // otherwise only while it still meets the statement.
    const bool read = m_valuesFromTable
                          ? reader->exec(QStringLiteral("SELECT %1 FROM %2").arg(quotedName(keyColumn()), quotedName(m_source.table)), {}, error)
                          : reader->exec(wrapped(kIdentityAlias, QString()), m_source.parameters, error);
    if (!read)
        return false;
    standing->reserve(m_rows.size());
    while (reader->next())
        standing->insert(reader->integer(0));
    if (!reader->failure().isEmpty())
        return fail(error, kUnreadRows + reader->failure());
    return true;
}

RowSet::Bookmark RowSet::bookmark() const
{
    return hasCurrent() ? m_rows[m_position].serial : 0;
}

bool RowSet::moveToBookmark(Bookmark bookmark)
{
    for (int i = 0; i < count(); ++i) {
        if (m_rows[i].serial == bookmark)
            return setPosition(i, nullptr);
    }
    return false;
}

bool RowSet::find(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    const QVariantList values = c >= 0 ? columnValues(c) : QVariantList();
    int found = count();
    for (int i = 0; i < values.size(); ++i) {
        if (!isEmptyValue(values[i]) && matchesValue(values[i], value)) {
            found = i;
            break;
        }
    }
    return setPosition(found, nullptr) && found < count();
}
