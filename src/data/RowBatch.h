#pragma once

#include "data/RowSetRow.h"

#include <QHash>

// Batch mode (the sub-lists): changes to any number of rows, deletions included, wait until
// they are written or cancelled together. The rows deleted meanwhile are held here as they
// were read, so that a cancel puts them back where they stood.
class RowBatch
{
public:
    struct Deleted
    {
        RowSetRow row;
        int index; // where it stood, so that a cancel puts it back
    };

    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    // The row waits to be deleted, with the values it was read with.
    void holdDeletion(const RowSetRow &row, int index, QHash<RowSetRow::Bookmark, QVector<QVariant>> &originals);
    // Puts the rows deleted since back into rows, the last deletion first, and forgets them.
    void restoreInto(QVector<RowSetRow> &rows);

    QVector<Deleted> &deleted() { return m_deleted; }
    const QVector<Deleted> &deleted() const { return m_deleted; }

private:
    bool m_on = false;
    QVector<Deleted> m_deleted;
};
