#include "data/RowPages.h"

#include "common/Failure.h"
#include "data/LostConnection.h"
#include "data/RowReader.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"

#include <QSqlDatabase>

#include <algorithm>

namespace {

// Room for the most applications a register holds: a selection of applications is held whole
// once read; only the rows of reports that join many rows to each application are let go.
const std::size_t heldPages = (Schema::maxApplications + RowPages::pageRows - 1) / RowPages::pageRows;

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

} // namespace

RowPages::RowPages(RowSet &set, RowSetShape &shape, QVector<RowSetRow> &rows, RowBookmarks &bookmarks)
    : m_set(set)
    , m_shape(shape)
    , m_rows(rows)
    , m_bookmarks(bookmarks)
{
}

void RowPages::takeColumns(const QStringList &fieldNames)
{
    for (int i = m_shape.versioned ? 2 : 1; i < fieldNames.size(); ++i) {
        if (Schema::isOwnColumn(fieldNames[i]))
            continue;
        m_shape.columns.append(declaredName(m_shape.source.table, fieldNames[i]));
        m_shape.fieldNames.append(fieldNames[i]);
        m_shape.fields.append(i);
    }
}

bool RowPages::readKeys(QString *error)
{
    const auto reader = RowReader::on(m_shape.connectionName);
    // The engine names the columns without reading a row.
    if (!reader->exec(m_shape.wrapped(QStringLiteral("*"), QStringLiteral("1 = 0")), m_shape.source.parameters, error))
        return false;
    takeColumns(reader->fieldNames());
    QString keys = m_shape.versioned ? identityAlias + QStringLiteral(", ") + versionAlias : identityAlias;
    const auto readWithKeys = [&](const QString &name) {
        const int column = m_shape.columnIndex(name);
        if (column >= 0 && !m_shape.keyColumns.contains(column)) {
            m_shape.keyColumns.append(column);
            keys += QStringLiteral(", ") + m_shape.quotedName(m_shape.fieldNames[column]);
        }
        return int(m_shape.keyColumns.indexOf(column));
    };
    for (const QString &part : m_shape.source.orderedBy.split(u',', Qt::SkipEmptyParts))
        readWithKeys(part.section(u' ', 0, 0, QString::SectionSkipEmpty));
    bool toldApart = m_shape.versioned && !m_shape.source.distinctBy.isEmpty();
    for (const QString &name : m_shape.source.distinctBy) {
        const int key = readWithKeys(name);
        toldApart = toldApart && key >= 0;
        m_shape.distinctKeys.append(key);
    }
    if (!toldApart)
        m_shape.distinctKeys.clear();
    m_shape.valuesFromTable = m_shape.versioned && (m_shape.source.valuesFromTable || toldApart);
    // A keys statement that names each key column once is read as it stands: wrapped in a
    // query, its engine would hand every row on through the subquery, which costs a DISTINCT
    // over joined tables half as much again as the statement itself.
    QVector<int> keyFields; // where each key column is in a row read
    bool asItStands = false;
    if (!m_shape.keysSql.isEmpty()) {
        if (!reader->exec(m_shape.keysSql, m_shape.source.parameters, error))
            return false;
        const QStringList names = reader->fieldNames();
        for (int column : std::as_const(m_shape.keyColumns))
            keyFields.append(names.count(m_shape.fieldNames[column]) == 1 ? int(names.indexOf(m_shape.fieldNames[column])) : -1);
        asItStands = !keyFields.contains(-1);
    }
    if (!asItStands) {
        if (!reader->exec(m_shape.wrapped(m_shape.keysSql.isEmpty() ? m_shape.sql : m_shape.keysSql, keys, QString()), m_shape.source.parameters, error))
            return false;
        keyFields.clear();
        for (int k = 0; k < m_shape.keyColumns.size(); ++k)
            keyFields.append((m_shape.versioned ? 2 : 1) + k);
    }
    std::vector<qint64> identities;
    while (reader->next()) {
        RowSetRow row;
        row.identity = reader->integer(0);
        if (m_shape.versioned)
            row.version = reader->integer(1);
        row.keyRow = int(m_rows.size());
        for (int k = 0; k < m_shape.keyColumns.size(); ++k)
            m_shape.keyCells.append(reader->keyCell(keyFields[k], &m_shape.otherKeyValues));
        row.serial = m_bookmarks.next();
        row.reading = RowSetRow::Reading::Unread;
        if (m_shape.distinctKeys.isEmpty())
            identities.push_back(row.identity);
        m_rows.append(std::move(row));
    }
    // A step that fails (on a damaged page, for one) ends the walk as the last row does; only
    // the error tells them apart, and a part of the rows must never pass for all of them.
    if (!reader->failure().isEmpty())
        return fail(error, unreadRows + reader->failure());
    // Rows that share an identity and nothing that tells them apart cannot be found again by
    // a later read: they are read now.
    std::sort(identities.begin(), identities.end());
    if (m_shape.distinctKeys.isEmpty() && std::adjacent_find(identities.begin(), identities.end()) != identities.end()) {
        m_rows.clear();
        m_shape.columns.clear();
        m_shape.fieldNames.clear();
        m_shape.fields.clear();
        m_shape.keyColumns.clear();
        m_shape.keyCells.clear();
        m_shape.otherKeyValues.clear();
        return readAll(error);
    }
    m_shape.readAgainByKeys = true;
    return true;
}

bool RowPages::readAll(QString *error)
{
    const auto reader = RowReader::on(m_shape.connectionName);
    if (!reader->exec(m_shape.sql, m_shape.source.parameters, error))
        return false;
    takeColumns(reader->fieldNames());
    while (reader->next()) {
        RowSetRow row;
        row.identity = reader->integer(0);
        if (m_shape.versioned)
            row.version = reader->integer(1);
        row.values.resize(m_shape.fields.size());
        for (int i = 0; i < m_shape.fields.size(); ++i)
            row.values[i] = reader->value(m_shape.fields[i]);
        row.serial = m_bookmarks.next();
        m_rows.append(std::move(row));
    }
    if (!reader->failure().isEmpty())
        return fail(error, unreadRows + reader->failure());
    return true;
}

bool RowPages::readRows(const QVector<int> &rows, QString *error) const
{
    if (readRowsOnce(rows, error))
        return true;
    // A server that dropped the connection and answers again is read from anew.
    QSqlDatabase db = QSqlDatabase::database(m_shape.connectionName, false);
    if (!LostConnection::reopen(db))
        return false;
    if (error)
        error->clear();
    return readRowsOnce(rows, error);
}

bool RowPages::readRowsOnce(const QVector<int> &rows, QString *error) const
{
    if (rows.isEmpty())
        return true;
    QHash<qint64, QVector<int>> waiting;
    waiting.reserve(rows.size());
    QVariantList parameters = m_shape.source.parameters;
    for (int r : rows) {
        QVector<int> &ofIdentity = waiting[m_rows[r].identity];
        if (ofIdentity.isEmpty())
            parameters.append(m_rows[r].identity);
        ofIdentity.append(r);
    }
    const QString condition = QStringLiteral(" IN (") + StatementTranslator::placeholders(parameters.size() - m_shape.source.parameters.size()) + u')';
    const auto reader = RowReader::on(m_shape.connectionName);
    bool read = false;
    if (!m_shape.valuesFromTable) {
        read = reader->exec(m_shape.wrapped(QStringLiteral("*"), identityAlias + condition), parameters, error);
        // Identities are unique here: a set whose identities repeat without distinctBy is read whole.
        while (read && reader->next()) {
            for (int r : waiting.take(reader->integer(0))) {
                RowSetRow &row = m_rows[r];
                // The version read with the values is the one that a write of them must find.
                if (m_shape.versioned)
                    row.version = reader->integer(1);
                row.values.resize(m_shape.fields.size());
                for (int i = 0; i < m_shape.fields.size(); ++i)
                    row.values[i] = reader->value(m_shape.fields[i]);
                row.reading = RowSetRow::Reading::Read;
            }
        }
    } else {
        // The table gives the values without the statement's conditions and joins, which
        // would be worked through again for every page. The rows of one identity share every
        // value but those that tell them apart, which came with the keys.
        const QVector<int> columns = m_shape.tableColumns();
        QStringList names{m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(Schema::versionColumn)};
        for (int c : columns)
            names.append(m_shape.quotedName(m_shape.columns[c]));
        read = reader->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QStringLiteral(", ")), m_shape.quotedName(m_shape.source.table),
                                                                            m_shape.quotedName(m_shape.keyColumn()) + condition),
                            QVariantList(parameters.cbegin() + m_shape.source.parameters.size(), parameters.cend()), error);
        while (read && reader->next()) {
            const QVector<int> ofIdentity = waiting.take(reader->integer(0));
            if (ofIdentity.isEmpty())
                continue;
            // The values are made once for all the rows of the identity, which share them
            // until their own columns are put in.
            QVector<QVariant> values(m_shape.fields.size());
            for (int i = 0; i < columns.size(); ++i)
                values[columns[i]] = reader->value(2 + i);
            const qint64 version = reader->integer(1);
            for (int r : ofIdentity) {
                RowSetRow &row = m_rows[r];
                row.version = version;
                row.values = values;
                for (int d = 0; d < m_shape.distinctKeys.size(); ++d)
                    row.values[m_shape.keyColumns[m_shape.distinctKeys[d]]] = keyValue(row, m_shape.distinctKeys[d]);
                row.reading = RowSetRow::Reading::Read;
            }
        }
    }
    if (read && !reader->failure().isEmpty()) {
        read = false;
        fail(error, reader->failure());
    }
    for (const QVector<int> &unread : std::as_const(waiting)) {
        for (int r : unread) {
            RowSetRow &row = m_rows[r];
            row.values = QVector<QVariant>(m_shape.fields.size());
            row.reading = read ? RowSetRow::Reading::Gone : RowSetRow::Reading::Failed;
        }
    }
    // What is held changes, what the set is does not: the signal may leave a const reader.
    if (read && !waiting.isEmpty())
        emit m_set.rowsGone();
    return read;
}

QVariant RowPages::keyValue(const RowSetRow &row, qsizetype key) const
{
    return row.keyRow < 0 ? QVariant() : keyCell(row, key).value(m_shape.otherKeyValues);
}

void RowPages::readPageOf(int row) const
{
    const int page = row / pageRows;
    const int first = page * pageRows;
    QVector<int> unread;
    for (int r = first; r < std::min(int(m_rows.size()), first + pageRows); ++r) {
        if (m_rows[r].reading == RowSetRow::Reading::Unread)
            unread.append(r);
    }
    QString error;
    if (!readRows(unread, &error))
        reportReadFailure(error);
    if (m_shape.readAgainByKeys && !unread.isEmpty())
        holdPage(page);
}

void RowPages::holdPage(int page) const
{
    m_heldPages.push_back(page);
    while (m_heldPages.size() > heldPages) {
        const int oldest = m_heldPages.front();
        m_heldPages.pop_front();
        // After a sort a page may come back under the same number: the one just read stays.
        if (oldest == page)
            continue;
        for (int r = oldest * pageRows; r < std::min(int(m_rows.size()), (oldest + 1) * pageRows); ++r) {
            RowSetRow &row = m_rows[r];
            // A row with changes, or the current one, keeps what the user sees and edits.
            if (r == m_set.position() || row.state != RowSetRow::State::Clean || row.reading != RowSetRow::Reading::Read)
                continue;
            row.values = QVector<QVariant>();
            row.reading = RowSetRow::Reading::Unread;
        }
    }
}

void RowPages::reportReadFailure(const QString &error) const
{
    m_readError = unreadRows + error;
    ++m_readFailures;
    // What is held changes, what the set is does not: the signal may leave a const reader.
    if (m_signalReadFailures)
        emit m_set.readFailed(m_readError);
}

QVariantList RowPages::columnValues(int column) const
{
    QVariantList values(int(m_rows.size()));
    if (column < 0 || column >= m_shape.columns.size())
        return values;
    QHash<qint64, QVector<int>> unread;
    const qsizetype known = m_shape.keyColumns.indexOf(column);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (m_rows[r].reading != RowSetRow::Reading::Unread)
            values[r] = m_rows[r].values.value(column);
        else if (known >= 0)
            values[r] = keyValue(m_rows[r], known);
        else
            unread[m_rows[r].identity].append(r);
    }
    if (unread.isEmpty())
        return values;
    const auto reader = RowReader::on(m_shape.connectionName);
    QString error;
    // A column that is not among those that tell rows apart is the table's own (see readRows).
    const bool read = !m_shape.valuesFromTable
                          ? reader->exec(m_shape.wrapped(identityAlias + QStringLiteral(", ") + m_shape.quotedName(m_shape.fieldNames[column]), QString()),
                                         m_shape.source.parameters, &error)
                          : reader->exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                             .arg(m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(m_shape.columns[column]), m_shape.quotedName(m_shape.source.table)),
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

bool RowPages::readStandingIdentities(QSet<qint64> *standing, QString *error) const
{
    const auto reader = RowReader::on(m_shape.connectionName);
    // Where values come from the table, a row stays in the set while its table holds it;
    // otherwise only while it still meets the statement.
    const bool read = m_shape.valuesFromTable
                          ? reader->exec(QStringLiteral("SELECT %1 FROM %2").arg(m_shape.quotedName(m_shape.keyColumn()), m_shape.quotedName(m_shape.source.table)), {}, error)
                          : reader->exec(m_shape.wrapped(identityAlias, QString()), m_shape.source.parameters, error);
    if (!read)
        return false;
    standing->reserve(m_rows.size());
    while (reader->next())
        standing->insert(reader->integer(0));
    if (!reader->failure().isEmpty())
        return fail(error, unreadRows + reader->failure());
    return true;
}
