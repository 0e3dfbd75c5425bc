#include "server/ServerRegister.h"

#include "common/Failure.h"
#include "data/DatabaseCatalog.h"
#include "data/OwnConnection.h"
#include "data/TemplateDatabase.h"
#include "server/DatabaseAddress.h"
#include "server/ServerOpener.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

bool ServerRegister::create(const QString &text, QString *error)
{
    OwnConnection server(QStringLiteral("new-register"));
    if (!server.openServer(text, error))
        return false;
    QSqlDatabase db = server.database();
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(text, nullptr);
    const std::optional<QStringList> tables = DatabaseCatalog::tables(db, error);
    if (!tables)
        return false;
    if (!tables->isEmpty())
        return fail(error, QStringLiteral("サーバーのデータベース %1 には既に表があります（%2 ほか）。空のデータベースを指定して下さい。")
                               .arg(address->shown(), tables->first()));
    if (!db.transaction())
        return fail(error, ServerOpener::describe(db));
    if (TemplateDatabase::fill(db, error) && (db.commit() || fail(error, ServerOpener::describe(db))))
        return true;
    db.rollback();
    return false;
}
