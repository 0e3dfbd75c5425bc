#include "deadlines/RowSetReportRows.h"

#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"

RowSetReportRows::RowSetReportRows(std::shared_ptr<const RowSet> rows, const QStringList &fields)
    : m_rows(std::move(rows))
{
    for (const QString &field : fields)
        m_columns.append(m_rows->columnIndex(field));
}

int RowSetReportRows::count() const
{
    return m_rows->count();
}

QVariant RowSetReportRows::value(int row, int column) const
{
    const int at = m_columns.at(column);
    return at < 0 ? QVariant() : m_rows->valueAt(row, at);
}

std::unique_ptr<RowSetReadWatch> RowSetReportRows::watch() const
{
    return std::make_unique<RowSetReadWatch>(*m_rows);
}
