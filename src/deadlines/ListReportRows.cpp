#include "deadlines/ListReportRows.h"

ListReportRows::ListReportRows(QList<QList<QVariant>> rows)
    : m_rows(std::move(rows))
{
}
