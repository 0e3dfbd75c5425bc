#include "maintenance/BulkChange.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTransaction.h"

bool BulkChange::apply(RowSet &rows, const std::function<void(RowSet &)> &change, QString *error)
{
    // In batch mode neither a move nor a deletion writes anything until the one transaction.
    const bool batch = rows.isBatch();
    const bool hadCurrent = rows.hasCurrent();
    const RowSet::Bookmark shown = rows.bookmark();
    rows.setBatch(true);
    change(rows);
    const bool stored = RowSetTransaction::storeTogether({&rows}, Connection::name, error);
    if (!stored) {
        rows.cancelUpdate();
        // A refused change leaves the user on the application shown before, not on the place
        // the walk had reached (after deleting every row, none).
        if (hadCurrent)
            rows.moveToBookmark(shown);
    }
    rows.setBatch(batch);
    return stored;
}
