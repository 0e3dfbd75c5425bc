#include "support/TestServer.h"

#include "files/DatabaseAddress.h"
#include "files/DatabaseError.h"
#include "server/ServerRegister.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSkipCode = 77;

QString adminAddress()
{
    return qEnvironmentVariable("HARVELON_TEST_SERVER");
}

bool runAsAdmin(const QString &sql, QString *error)
{
    const QString connectionName = QStringLiteral("test-admin-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        const auto address = DatabaseAddress::parse(adminAddress(), error);
        if (address) {
            address->applyTo(db);
            QSqlQuery query(db);
            ok = db.open() && query.exec(sql);
            if (!ok && error)
                *error = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

} // namespace

bool TestServer::wanted()
{
    return qEnvironmentVariable("HARVELON_TEST_ENGINE") == QStringLiteral("postgresql");
}

void TestServer::skipWithoutServer()
{
    if (wanted() && adminAddress().isEmpty()) {
        std::fprintf(stderr, "SKIP: no test server (HARVELON_TEST_SERVER is set by scripts/test.sh)\n");
        std::exit(kSkipCode);
    }
}

QString TestServer::createDatabase(QString *name, QString *error)
{
    *name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!runAsAdmin(QStringLiteral("CREATE DATABASE \"%1\"").arg(*name), error))
        return QString();
    QUrl url(adminAddress());
    url.setPath(u'/' + *name);
    return url.toString();
}

QString TestServer::createRegister(QString *name, QString *error)
{
    const QString address = createDatabase(name, error);
    return !address.isEmpty() && ServerRegister::create(RegisterLocation::of(address), error) ? address : QString();
}

void TestServer::dropDatabase(const QString &name)
{
    QString error;
    if (!runAsAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), &error))
        qWarning("test server: %s", qPrintable(error));
}

bool TestServer::runAsAdministrator(const QString &sql, QString *error)
{
    return runAsAdmin(sql, error);
}
