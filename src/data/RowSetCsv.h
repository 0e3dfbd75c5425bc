#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

class RowSet;

// A row set as a CSV file: the column names, then every row as the grids show it.
class RowSetCsv
{
public:
    // None, with the reason, when a row cannot be read: the file is not written with it empty.
    static std::optional<QByteArray> of(const RowSet &rows, QString *error);
    // The same with names and cells of the caller's: a list with a column worked out beside it.
    static std::optional<QByteArray> of(const RowSet &rows, const QStringList &names, const std::function<QStringList(int row)> &cells,
                                        QString *error);
    // One row's cells as the grids show them (dates yyyy/mm/dd).
    static QStringList displayedRow(const RowSet &rows, int row);
};
