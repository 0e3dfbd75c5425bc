#include "support/TestDatabase.h"

#include "common/JapaneseDate.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/TemplateDatabase.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"
#include "server/ServerRegister.h"
#include "support/TestServer.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

TestDatabase::TestDatabase()
{
    QString error;
    if (TestServer::wanted()) {
        TestServer::skipWithoutServer();
        m_serverAddress = TestServer::createDatabase(&m_serverDatabase, &error);
        m_ok = m_dir.isValid() && !m_serverAddress.isEmpty() && ServerRegister::create(RegisterLocation::of(m_serverAddress), &error)
               && Connection::open(RegisterLocation::of(m_serverAddress), &error);
    } else {
        m_ok = m_dir.isValid() && TemplateDatabase::create(databasePath(), &error) && Connection::open(RegisterLocation::of(databasePath()), &error);
    }
    if (!m_ok)
        qWarning() << "test database:" << error;
}

TestDatabase::~TestDatabase()
{
    Connection::close();
    if (!m_serverDatabase.isEmpty())
        TestServer::dropDatabase(m_serverDatabase);
}

QString TestDatabase::databasePath() const
{
    return m_serverAddress.isEmpty() ? m_dir.path() + QStringLiteral("/Data/MainDB.mdb") : m_serverAddress;
}

bool TestDatabase::onServer()
{
    return TestServer::wanted();
}

void TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    insertInto(Connection::database(), table, values);
}

void TestDatabase::insertInto(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    const SqlDialect dialect = SqlDialects::of(db);
    QStringList names;
    QStringList marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(SqlName::quoted(it.key(), dialect));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(db);
    QVERIFY2(query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(SqlName::quoted(table, dialect), names.join(u','), marks.join(u','))),
             qPrintable(query.lastError().text()));
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant v = it.value();
        if (Schema::isDateColumn(it.key()) && !v.isNull()) {
            if (const auto date = JapaneseDate::parse(v.toString()))
                v = JapaneseDate::iso(*date);
        }
        query.addBindValue(v);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestDatabase::refuse(const QString &event, const QString &message, const QString &condition)
{
    QSqlQuery query(Connection::database());
    const QString quotedMessage = u'\'' + QString(message).replace(u'\'', QStringLiteral("''")) + u'\'';
    if (onServer()) {
        QVERIFY2(query.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql"
                                           " AS $$ BEGIN RAISE EXCEPTION %1; END $$")
                                .arg(quotedMessage)),
                 qPrintable(query.lastError().text()));
        QVERIFY2(query.exec(QStringLiteral("CREATE TRIGGER refuse %1 FOR EACH ROW %2 EXECUTE FUNCTION refuse()")
                                .arg(event, condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition))),
                 qPrintable(query.lastError().text()));
    } else {
        QVERIFY2(query.exec(QStringLiteral("CREATE TRIGGER refuse %1 %2 BEGIN SELECT RAISE(ABORT, %3); END")
                                .arg(event, condition.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(condition), quotedMessage)),
                 qPrintable(query.lastError().text()));
    }
}

QVariant TestDatabase::scalar(const QString &sql)
{
    return scalarOn(Connection::database(), sql);
}

QVariant TestDatabase::scalarOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        qWarning() << sql << query.lastError().text();
        return QVariant();
    }
    return query.value(0);
}

QString TestDatabase::joined(const QString &sql, const QString &separator)
{
    QSqlQuery query(Connection::database());
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return QString();
    }
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values.join(separator);
}
