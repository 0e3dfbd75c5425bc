#include "data/RowSetTransaction.h"

#include "data/LostConnection.h"
#include "data/RowSet.h"
#include "files/DatabaseError.h"
#include "files/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool beginOnce(QSqlDatabase &db)
{
    if (SqlDialects::of(db) == SqlDialect::Postgres)
        return db.transaction();
    // The Qt driver begins a deferred transaction, which takes the write lock only at the
    // first write; its COMMIT and ROLLBACK end this one alike.
    QSqlQuery begin(db);
    return begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

QString beginFailure(QSqlDatabase &db)
{
    // A connection that the driver has already closed (the server went away) leaves no error
    // of the transaction itself.
    if (db.isOpen() || db.lastError().isValid())
        return DatabaseError::of(db);
    return QStringLiteral("データベースとの接続が切れているため、登録できません。データベースを開き直して下さい。");
}

} // namespace

bool RowSetTransaction::begin(QSqlDatabase &db, QString *error)
{
    if (beginOnce(db))
        return true;
    if (LostConnection::reopen(db)) {
        if (beginOnce(db))
            return true;
    } else if (SqlDialects::of(db) == SqlDialect::Postgres && !db.isOpen()) {
        if (error)
            *error = QStringLiteral("サーバーに接続できません。サーバーが動き出したら、もう一度やり直して下さい。\n")
                     + DatabaseError::detail(db.lastError());
        return false;
    }
    if (error)
        *error = beginFailure(db);
    return false;
}

bool RowSetTransaction::storeTogether(const QList<RowSet *> &sets, const QString &connectionName, QString *error,
                                      const Step &first)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!begin(db, error))
        return false;
    if (first && !first(error)) {
        db.rollback();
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
            *error = DatabaseError::of(db);
        db.rollback();
        return false;
    }
    for (RowSet *set : sets) {
        if (set)
            set->acceptWritten();
    }
    return true;
}
