#pragma once

#include "deadlines/ReportRows.h"

#include <QList>

// Rows held by the report itself: a list shown that may be searched again while its report is
// open, and reports made in the tests.
class ListReportRows : public ReportRows::Source
{
public:
    explicit ListReportRows(QList<QList<QVariant>> rows);

    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override { return m_rows.at(row).value(column); }

private:
    QList<QList<QVariant>> m_rows;
};
