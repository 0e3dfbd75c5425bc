#include "files/SqlDialect.h"

namespace SqlDialects {

SqlDialect of(const QSqlDatabase &db)
{
    return db.driverName() == QStringLiteral("QPSQL") ? SqlDialect::Postgres : SqlDialect::Sqlite;
}

SqlDialect ofConnection(const QString &connectionName)
{
    return of(QSqlDatabase::database(connectionName, false));
}

QString folded(const QString &expression, SqlDialect dialect)
{
    if (dialect == SqlDialect::Sqlite)
        return expression;
    return QStringLiteral("lower((%1) COLLATE ucs_basic)").arg(expression);
}

} // namespace SqlDialects
