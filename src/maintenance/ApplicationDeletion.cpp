#include "maintenance/ApplicationDeletion.h"

#include "data/RowSet.h"
#include "maintenance/BulkChange.h"

int ApplicationDeletion::run(RowSet &rows, QString *error)
{
    int deleted = 0;
    // The set lets go of the deleted rows only once all of them are stored.
    const bool stored = BulkChange::apply(rows, [&](int, const QVector<QVariant> &) {
        ++deleted;
        return BulkChange::Step{BulkChange::Step::Kind::Delete, {}};
    }, error);
    return stored ? deleted : -1;
}
