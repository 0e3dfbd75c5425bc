#include "data/ServerRegister.h"

#include "common/Failure.h"
#include "data/DatabaseAddress.h"
#include "data/DatabaseCatalog.h"
#include "data/DatabaseError.h"
#include "data/TemplateDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <optional>

bool ServerRegister::create(const QString &text, QString *error)
{
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(text, error);
    if (!address)
        return false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(error, QStringLiteral("PostgreSQLのドライバー（パッケージ libqt6sql6-psql）がないため、サーバーに接続できません。"));
    const QString connectionName = QStringLiteral("new-register-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        address->applyTo(db);
        if (!db.open()) {
            fail(error, QStringLiteral("サーバー %1 に接続できません。\n").arg(address->shown()) + DatabaseError::detail(db.lastError()));
        } else if (const std::optional<QStringList> tables = DatabaseCatalog::tables(db, error); !tables) {
            // the reason is in *error
        } else if (!tables->isEmpty()) {
            fail(error, QStringLiteral("サーバーのデータベース %1 には既に表があります（%2 ほか）。空のデータベースを指定して下さい。")
                            .arg(address->shown(), tables->first()));
        } else if (!db.transaction()) {
            fail(error, DatabaseError::describe(db.lastError()));
        } else {
            ok = TemplateDatabase::fill(db, error) && (db.commit() || fail(error, DatabaseError::describe(db.lastError())));
            if (!ok)
                db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}
