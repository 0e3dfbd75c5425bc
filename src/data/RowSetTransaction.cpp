#include "data/RowSetTransaction.h"

#include "data/DatabaseError.h"
#include "data/RowSet.h"

#include <QSqlDatabase>
#include <QSqlError>

bool RowSetTransaction::storeTogether(const QList<RowSet *> &sets, const QString &connectionName, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction()) {
        if (error)
            *error = DatabaseError::describe(db.lastError());
        return false;
    }
    for (RowSet *set : sets) {
        if (set && !set->writePending(error)) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        if (error)
            *error = DatabaseError::describe(db.lastError());
        db.rollback();
        return false;
    }
    for (RowSet *set : sets) {
        if (set)
            set->acceptWritten();
    }
    return true;
}
