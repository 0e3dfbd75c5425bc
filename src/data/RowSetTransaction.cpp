/*
 * Writes every set inside one transaction, in list order, and tells the sets only after the
 * commit; until then their changes stay pending, so a failed attempt can be repeated.
 */
#include "data/RowSetTransaction.h"

#include "data/DatabaseError.h"
#include "data/RowSet.h"

#include <QSqlDatabase>
#include <QSqlError>

bool RowSetTransaction::storeTogether(const QList<RowSet *> &sets, const QString &connectionName, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.transaction()) {
        // A connection that the driver has already closed (the server went away) leaves no
        // error of the transaction itself.
        if (error)
            *error = db.isOpen() || db.lastError().isValid()
                         ? DatabaseError::describe(db.lastError())
                         : QStringLiteral("データベースとの接続が切れているため、登録できません。データベースを開き直して下さい。");
        return false;
    }
    // Null entries are skipped; the first set that fails rolls back those written before it.
    for (RowSet *set : sets) {
        if (set && !set->writePending(error)) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        // The error is taken before the rollback, which may replace it.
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
