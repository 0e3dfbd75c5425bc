#include "data/RowReader.h"

#include "data/SqlQueryRowReader.h"
#include "data/SqliteRowReader.h"
#include "files/SqliteFile.h"
#include "server/ServerRowReader.h"

#include <QSqlDatabase>

std::unique_ptr<RowReader> RowReader::on(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (sqlite3 *connection = SqliteFile::handleOf(db))
        return std::make_unique<SqliteRowReader>(connection);
    if (pg_conn *server = ServerRowReader::idleHandleOf(db))
        return std::make_unique<ServerRowReader>(server);
    return std::make_unique<SqlQueryRowReader>(db);
}
