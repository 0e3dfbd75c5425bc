#pragma once

#include "data/KeyCell.h"
#include "data/RowBookmarks.h"
#include "data/RowSetRow.h"
#include "data/RowSetShape.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <deque>

class RowSet;

// The keys and pages of a row set: which rows there are, read with their keys at the open (the
// columns of the order and of distinctBy in key cells), and their values read a page of
// neighbouring rows at a time when they are first asked for, with the version a write must
// find. The pages read longest ago are let go of again, so that a walk through hundreds of
// thousands of rows holds a bounded part of them.
class RowPages
{
public:
    static inline const QString identityAlias = QStringLiteral("__identity");
    static inline const QString versionAlias = QStringLiteral("__version");
    static inline const QString unreadRows = QStringLiteral("データベースから行を読み込めませんでした。");
    // Rows read at a time when their values are first asked for: a screen of a grid and more.
    static constexpr int pageRows = 256;

    RowPages(RowSet &set, RowSetShape &shape, QVector<RowSetRow> &rows, RowBookmarks &bookmarks);

    // Reads the rows' keys (and the columns), or every row whole where the keys cannot find a
    // row again.
    bool readKeys(QString *error);
    // Reads every row with its values; the rows' identities may repeat.
    bool readAll(QString *error);
    bool readRows(const QVector<int> &rows, QString *error) const;
    // Reads the values of the unread rows of row's page.
    void readPageOf(int row) const;
    // Every row's value of one column, in the rows' order; of the rows not yet read, only that
    // column is read.
    QVariantList columnValues(int column) const;
    // The identities of the rows that still stand in the database, for a lazily read set.
    bool readStandingIdentities(QSet<qint64> *standing, QString *error) const;

    // The row's value of the key column key (an index into the key columns); null for a row added since.
    QVariant keyValue(const RowSetRow &row, qsizetype key) const;
    // The cell that holds it, for a row read at the open (keyRow at 0 or more).
    const KeyCell &keyCell(const RowSetRow &row, qsizetype key) const
    {
        return m_shape.keyCells.at(row.keyRow * m_shape.keyColumns.size() + key);
    }

    const QString &readError() const { return m_readError; }
    int readFailures() const { return m_readFailures; }
    bool readFailuresSignalled() const { return m_signalReadFailures; }
    void setReadFailuresSignalled(bool signalled) const { m_signalReadFailures = signalled; }

private:
    void takeColumns(const QStringList &fieldNames);
    bool readRowsOnce(const QVector<int> &rows, QString *error) const;
    // Lets go of the values of the pages read longest ago beyond the last ones held, so that a
    // walk through hundreds of thousands of rows (a report, an export) holds a bounded part of
    // them; a row let go of is read again when it is next asked for.
    void holdPage(int page) const;
    void reportReadFailure(const QString &error) const;

    RowSet &m_set;
    RowSetShape &m_shape;
    // Reading values when they are first asked for changes what is held, not what is shown.
    QVector<RowSetRow> &m_rows;
    RowBookmarks &m_bookmarks;
    mutable QString m_readError;
    mutable int m_readFailures = 0;
    mutable bool m_signalReadFailures = true;
    mutable std::deque<int> m_heldPages; // read by readPageOf, the oldest first
};
