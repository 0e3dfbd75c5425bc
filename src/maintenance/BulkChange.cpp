#include "maintenance/BulkChange.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTransaction.h"
#include "files/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <numeric>

bool BulkChange::apply(RowSet &rows, const RowStep &step, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(Connection::name, false);
    if (!RowSetTransaction::begin(db, error))
        return false;
    QVector<int> all(rows.count());
    std::iota(all.begin(), all.end(), 0);
    QVector<RowSet::Current> current;
    QVector<RowSet::Current> written;
    QVector<int> gone;
    bool ok = rows.readCurrent(all, &current, error);
    for (qsizetype i = 0; ok && i < current.size(); ++i) {
        RowSet::Current &row = current[i];
        if (!row.found) {
            gone.append(row.row);
            continue;
        }
        const Step next = step(row.row, row.values);
        if (next.kind == Step::Kind::Stop)
            break;
        if (next.kind == Step::Kind::Change) {
            ok = rows.writeCurrent(row, next.changes, error);
            written.append(row);
        } else if (next.kind == Step::Kind::Delete) {
            ok = rows.removeCurrent(row, error);
            gone.append(row.row);
        }
    }
    if (ok && !db.commit()) {
        ok = false;
        if (error)
            *error = DatabaseError::of(db);
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    rows.acceptCurrent(written, gone);
    return true;
}
