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
    // Rows deleted elsewhere meanwhile take no number: the numbers stay without gaps.
    int number = 0;
    const bool stored = BulkChange::apply(rows, [&](int, const QVector<QVariant> &) {
        BulkChange::Step step{BulkChange::Step::Kind::Change, {}};
        step.changes.insert(column, ++number);
        return step;
    }, error);
    if (stored)
        rows.moveLast();
    return stored;
}
