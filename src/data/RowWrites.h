#pragma once

#include "data/RowBatch.h"
#include "data/RowSetRow.h"
#include "data/RowSetShape.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class RowPages;
class RowSet;

// The writes of a row set to its base table: INSERT, UPDATE and DELETE by the hidden identity
// and only while the row still has the version it was read with; a row that another desk
// changed or deleted since is left as it is and the write fails with the reason (the conflict),
// and what was typed can be set on what the database now holds (rebase). Also the writes that
// go by what the database holds when they run (readCurrent, writeCurrent, removeCurrent).
class RowWrites
{
public:
    struct Conflict
    {
        bool happened = false;
        qint64 identity = 0;
        bool deleted = false;
        QList<QPair<QString, QVariant>> typed;
    };
    struct Cell
    {
        QString column;
        QVariant typed;
        QVariant theirs; // what the table holds now
    };
    struct RowConflict
    {
        qint64 identity = 0;
        bool deleted = false;  // the row is gone; typed lists what was typed into it
        bool removing = false; // the row waits to be deleted here
        QList<Cell> cells;     // cells that both desks changed (of a row to delete: every changed one)
        QList<Cell> typed;     // every typed cell of the row
    };
    struct PendingRow
    {
        enum class Kind { Changed, New, Deleted };
        Kind kind = Kind::Changed;
        QList<QPair<QString, QVariant>> cells;
    };
    struct Current
    {
        int row = -1;
        bool found = false;
        qint64 version = 0;
        QVector<QVariant> values; // by column; only the base table's own columns are filled
    };

    RowWrites(RowSet &set, RowSetShape &shape, QVector<RowSetRow> &rows, QHash<RowSetRow::Bookmark, QVector<QVariant>> &originals,
              QString &sortedBy, RowPages &pages, RowBatch &batch);

    bool writePending(QString *error);
    void acceptWritten();
    // Deletes the row from the database at once (immediate mode).
    bool removeNow(const RowSetRow &row, QString *error);
    const Conflict &lastConflict() const { return m_conflict; }
    bool refresh(qint64 identity, QString *error);
    bool rebase(QString *error);
    const QList<RowConflict> &rebased() const { return m_rebased; }
    QList<PendingRow> pendingRows() const;
    bool holdCurrent(QString *error);
    bool readCurrent(const QVector<int> &rows, QVector<Current> *current, QString *error) const;
    bool writeCurrent(Current &current, const QHash<int, QVariant> &changes, QString *error) const;
    bool removeCurrent(const Current &current, QString *error) const;
    void acceptCurrent(const QVector<Current> &written, QVector<int> gone);

private:
    // A row as its table holds it now: its version and the values of the own columns (by column).
    struct Stored
    {
        bool found = false;
        qint64 version = 0;
        QVector<QVariant> values;
    };
    struct Written
    {
        RowSetRow::Bookmark serial;
        qint64 identity;
        qint64 version;
        QVector<QVariant> values;
    };

    bool writeRow(RowSetRow &row, QString *error);
    bool removeFromDatabase(const RowSetRow &row, QString *error);
    bool conflictOf(const RowSetRow &row, QString *error);
    QString conflictText(bool deleted) const;
    QVariant storageValue(const QString &column, const QVariant &value, QString *error) const;
    bool readStored(qint64 identity, Stored *stored, QString *error) const;
    // The row shows what is stored, without changes.
    void showStored(int index, const Stored &stored);
    // The other rows of an identity just written (the rows of one application in a joined set)
    // show what was stored and go on from its version.
    void followWritten(const Written &written);

    RowSet &m_set;
    RowSetShape &m_shape;
    QVector<RowSetRow> &m_rows;
    // The values each changed row had before its changes, by its serial.
    QHash<RowSetRow::Bookmark, QVector<QVariant>> &m_originals;
    QString &m_sortedBy;
    RowPages &m_pages;
    RowBatch &m_batch;
    QVector<Written> m_written;
    Conflict m_conflict;
    QList<RowConflict> m_rebased;
};
