#include "data/RowBatch.h"

#include <algorithm>

void RowBatch::holdDeletion(const RowSetRow &row, int index, QHash<RowSetRow::Bookmark, QVector<QVariant>> &originals)
{
    RowSetRow kept = row;
    if (kept.state == RowSetRow::State::Modified) {
        kept.values = originals.take(kept.serial);
        kept.state = RowSetRow::State::Clean;
    }
    m_deleted.append({kept, index});
}

void RowBatch::restoreInto(QVector<RowSetRow> &rows)
{
    for (auto it = m_deleted.crbegin(); it != m_deleted.crend(); ++it)
        rows.insert(std::clamp<qsizetype>(it->index, 0, rows.size()), it->row);
    m_deleted.clear();
}
