#include "data/RowReader.h"

#include "data/ServerRowReader.h"
#include "data/SqlQueryRowReader.h"
#include "data/SqliteFile.h"
#include "data/SqliteRowReader.h"

#include <QSqlDatabase>

#include <libpq-fe.h>

std::unique_ptr<RowReader> RowReader::on(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (sqlite3 *connection = SqliteFile::handleOf(db))
        return std::make_unique<SqliteRowReader>(connection);
    // A server connection in the middle of a forward-only Qt SQL read cannot take another
    // statement until that read is ended, which only the driver can do.
    pg_conn *server = ServerRowReader::handleOf(db);
    if (server && PQtransactionStatus(server) != PQTRANS_ACTIVE)
        return std::make_unique<ServerRowReader>(server);
    return std::make_unique<SqlQueryRowReader>(db);
}
