/*
 * Makes a new register in an empty server database. The tables are listed first and a database
 * that has one is refused; filling and commit then form one transaction, so a failure while
 * filling leaves nothing behind.
 */
#include "server/ServerRegister.h"

#include "common/Failure.h"
#include "data/DatabaseCatalog.h"
#include "data/OwnConnection.h"
#include "data/TemplateDatabase.h"
#include "files/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

bool ServerRegister::create(const RegisterLocation &server, QString *error)
{
    OwnConnection connection(QStringLiteral("new-register"));
    if (!connection.openServer(server, error))
        return false;
    QSqlDatabase db = connection.database();
    const std::optional<QStringList> tables = DatabaseCatalog::tables(db, error);
    if (!tables)
        return false;
    if (!tables->isEmpty())
        return fail(error, QStringLiteral("サーバーのデータベース %1 には既に表があります（%2 ほか）。空のデータベースを指定して下さい。")
                               .arg(server.forPeople(), tables->first()));
    if (!db.transaction())
        return fail(error, DatabaseError::of(db));
    // A failed commit reaches the rollback below too, since fail() yields false.
    if (TemplateDatabase::fill(db, error) && (db.commit() || fail(error, DatabaseError::of(db))))
        return true;
    db.rollback();
    return false;
}
