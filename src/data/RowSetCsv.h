#pragma once

#include <QByteArray>
#include <QStringList>

class RowSet;

// A row set as a CSV file: the column names, then every row as the grids show it.
class RowSetCsv
{
public:
    static QByteArray of(const RowSet &rows);
    // One row's cells as the grids show them (dates yyyy/mm/dd).
    static QStringList displayedRow(const RowSet &rows, int row);
};
