#pragma once

#include "deadlines/ReportRows.h"

#include <QList>
#include <QStringList>

#include <memory>

class RowSet;

// A report's rows read from a row set of their own (RowSet::snapshot), in its order, one value
// when a page asks for it: what the user does to the selection while the report is open
// changes neither its rows nor their order. A field the row set lacks prints empty.
class RowSetReportRows : public ReportRows::Source
{
public:
    RowSetReportRows(std::shared_ptr<const RowSet> rows, const QStringList &fields);

    int count() const override;
    QVariant value(int row, int column) const override;
    std::unique_ptr<RowSetReadWatch> watch() const override;

private:
    std::shared_ptr<const RowSet> m_rows;
    QList<int> m_columns; // the row set's column of each report column; -1: none
};
