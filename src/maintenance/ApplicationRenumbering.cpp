#include "maintenance/ApplicationRenumbering.h"

#include "data/RowSet.h"
#include "maintenance/BulkChange.h"

bool ApplicationRenumbering::run(RowSet &rows, QString *error)
{
    const int column = rows.columnIndex(QStringLiteral("出願ID"));
    if (column < 0) {
        *error = QStringLiteral("選択に出願IDの列がありません。");
        return false;
    }
    const bool stored = BulkChange::apply(rows, [column](RowSet &set) {
        for (int row = 0; row < set.count(); ++row)
            set.setValueAt(row, column, row + 1);
    }, error);
    if (stored)
        rows.moveLast();
    return stored;
}
