#pragma once

#include "deadlines/ReportRows.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class RowSet;

// A report's rows read from the row set they were selected into, in its order, one value when
// a page asks for it. The row set stays as it is while its report is open (the selection's
// narrowing ends with the report's preview); the count is the one the report was made with, so
// that its total and its pages agree. A field the row set lacks prints empty.
class RowSetReportRows : public ReportRows::Source
{
public:
    RowSetReportRows(const RowSet &rows, const QStringList &fields);

    int count() const override { return m_count; }
    QVariant value(int row, int column) const override;

private:
    QPointer<const RowSet> m_rows;
    QList<int> m_columns; // the row set's column of each report column; -1: none
    int m_count = 0;
};
