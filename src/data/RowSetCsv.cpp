#include "data/RowSetCsv.h"

#include "common/CsvText.h"
#include "data/RowSet.h"
#include "data/ValueText.h"

QByteArray RowSetCsv::of(const RowSet &rows)
{
    CsvText csv;
    csv.addLine(rows.columns());
    for (int r = 0; r < rows.count(); ++r)
        csv.addLine(displayedRow(rows, r));
    return csv.bytes();
}

QStringList RowSetCsv::displayedRow(const RowSet &rows, int row)
{
    QStringList cells;
    for (int c = 0; c < rows.columns().size(); ++c)
        cells.append(ValueText::display(rows.columns().at(c), rows.valueAt(row, c)));
    return cells;
}
