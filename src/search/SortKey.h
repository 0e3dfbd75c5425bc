#pragma once

#include <QString>

class RowSet;

// The order the sort dialog gives the current selection: the column of a field entry,
// ascending or descending. The rows are sorted where they are; no query runs and no step is
// made.
class SortKey
{
public:
    // "column Asc" or "column Desc": the entry without its 中間 or 年金 prefix.
    static QString of(const QString &entry, bool descending);
    // Whether the rows carry the entry's column. The selection holds the columns of 出願管理
    // (and in an annuity report the annuity columns its statement adds); most 中間 and 年金
    // entries name a column it does not hold.
    static bool carries(const RowSet &rows, const QString &entry);
    // Sorts the rows by the entry; the current row stays current. False, and nothing changes,
    // when the rows do not carry the column.
    static bool apply(RowSet &rows, const QString &entry, bool descending);
};
