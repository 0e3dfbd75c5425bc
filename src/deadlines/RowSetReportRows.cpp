#include "deadlines/RowSetReportRows.h"

#include "data/RowSet.h"

RowSetReportRows::RowSetReportRows(const RowSet &rows, const QStringList &fields)
    : m_rows(&rows)
    , m_count(rows.count())
{
    for (const QString &field : fields)
        m_columns.append(rows.columnIndex(field));
}

QVariant RowSetReportRows::value(int row, int column) const
{
    const int at = m_columns.at(column);
    if (at < 0 || !m_rows || row >= m_rows->count())
        return QVariant();
    return m_rows->valueAt(row, at);
}
