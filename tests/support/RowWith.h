#pragma once

#include "data/RowSet.h"

#include <QString>
#include <QVariant>

// Makes current the first row whose column shows value's text, for a test that goes to a row
// by what it holds (its 出願ID, its docket); false, moving nowhere, when no row does.
inline bool moveToRowWith(RowSet &rows, const QString &column, const QVariant &value)
{
    const int c = rows.columnIndex(column);
    for (int row = 0; c >= 0 && row < rows.count(); ++row) {
        if (rows.valueAt(row, c).toString() == value.toString())
            return rows.moveTo(row);
    }
    return false;
}
