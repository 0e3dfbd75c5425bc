#include "data/OwnConnection.h"

#include "common/Failure.h"
#include "files/DatabaseAddress.h"
#include "files/DatabaseError.h"
#include "server/ServerOpener.h"

#include <QSqlError>
#include <QUuid>

OwnConnection::OwnConnection(const QString &purpose)
    : m_name(purpose + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

OwnConnection::~OwnConnection()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool OwnConnection::openServer(const RegisterLocation &server, QString *error)
{
    const std::optional<DatabaseAddress> address = server.address(error);
    if (!address)
        return false;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    return ServerOpener::open(m_db, *address, error);
}

bool OwnConnection::openFile(const QString &path, bool readOnly, QString *error)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    if (readOnly)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open())
        return fail(error, DatabaseError::of(m_db));
    return true;
}
