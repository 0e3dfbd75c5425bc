#include "data/SqlDialect.h"

namespace SqlDialects {

SqlDialect of(const QSqlDatabase &db)
{
    return db.driverName() == QStringLiteral("QPSQL") ? SqlDialect::Postgres : SqlDialect::Sqlite;
}

SqlDialect ofConnection(const QString &connectionName)
{
    return of(QSqlDatabase::database(connectionName, false));
}

} // namespace SqlDialects
