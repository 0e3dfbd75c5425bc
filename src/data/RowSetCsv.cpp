#include "data/RowSetCsv.h"

#include "common/CsvText.h"
#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"
#include "data/ValueText.h"

std::optional<QByteArray> RowSetCsv::of(const RowSet &rows, QString *error)
{
    return of(rows, rows.columns(), [&](int row) { return displayedRow(rows, row); }, error);
}

std::optional<QByteArray> RowSetCsv::of(const RowSet &rows, const QStringList &names, const std::function<QStringList(int row)> &cells,
                                        QString *error)
{
    const RowSetReadWatch watch(rows);
    CsvText csv;
    csv.addLine(names);
    for (int r = 0; r < rows.count(); ++r) {
        const QStringList line = cells(r);
        // The first page that cannot be read ends the file: no row is written empty.
        if (watch.failed()) {
            if (error)
                *error = watch.error();
            return std::nullopt;
        }
        csv.addLine(line);
    }
    return csv.bytes();
}

QStringList RowSetCsv::displayedRow(const RowSet &rows, int row)
{
    QStringList cells;
    for (int c = 0; c < rows.columns().size(); ++c)
        cells.append(ValueText::display(rows.columns().at(c), rows.valueAt(row, c)));
    return cells;
}
