#include "maintenance/ApplicationDeletion.h"

#include "data/RowSet.h"
#include "maintenance/BulkChange.h"

int ApplicationDeletion::run(RowSet &rows, QString *error)
{
    const int count = rows.count();
    const bool stored = BulkChange::apply(rows, [](RowSet &set) {
        // From the last row back, the current row stays where it is until it goes itself, so
        // the windows bound to the rows do not show every row on the way.
        set.moveFirst();
        for (int row = set.count() - 1; row >= 0; --row)
            set.removeAt(row);
    }, error);
    return stored ? count : -1;
}
