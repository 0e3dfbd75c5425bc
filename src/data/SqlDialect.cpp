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

QString quotedName(const QString &name, SqlDialect dialect)
{
    QString text = name;
    if (dialect == SqlDialect::Postgres) {
        for (QChar &c : text) {
            if (c >= u'A' && c <= u'Z')
                c = c.toLower();
        }
    }
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

} // namespace SqlDialects
