#include "data/Connection.h"
#include "data/OwnConnection.h"
#include "data/RegisterCopy.h"
#include "data/ServerCompaction.h"
#include "data/ServerRegister.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString kScript = QStringLiteral(HARVELON_FIXTURES "/../../scripts/pg-cluster.sh");

// Each program that opens a server connection of its own, as it reports a refusal.
using Opener = std::function<QString(const QString &address)>;

QString byTheDesk(const QString &address)
{
    QString error;
    Connection::open(address, &error);
    Connection::close();
    return error;
}

QString byACopy(const QString &address)
{
    QTemporaryDir dir;
    QString error;
    RegisterCopy::run(address, dir.filePath(QStringLiteral("copy.mdb")), &error);
    return error;
}

QString byACompaction(const QString &address)
{
    QString error;
    ServerCompaction::run(address, &error);
    return error;
}

QString byANewRegister(const QString &address)
{
    QString error;
    ServerRegister::create(address, &error);
    return error;
}

} // namespace

// A server refuses a desk for many reasons, in the language of its own lc_messages: the desk
// tells them apart by what the server and libpq report, not by their words. The cluster here
// speaks Japanese, lets one role in by no rule (pg_hba.conf), asks another for a password, and
// holds a database that a third may not connect to.
class TestServerRefusals : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_passwords;
    bool m_started = false;

    QString address(const QString &user, const QString &database) const
    {
        return QStringLiteral("postgresql://%1@/%2?host=%3&passfile=%4&connect_timeout=5").arg(user, database, m_folder, m_passwords);
    }

    bool administer(const QStringList &statements)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("refusal-administrator"));
        db.setHostName(m_folder);
        db.setUserName(QStringLiteral("harvelon"));
        db.setDatabaseName(QStringLiteral("postgres"));
        bool ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            if (ok && !query.exec(sql)) {
                qWarning() << sql << query.lastError().text();
                ok = false;
            }
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("refusal-administrator"));
        return ok;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("HARVELON_TEST_SERVER"))
            QSKIP("no test server (HARVELON_TEST_SERVER): the servers' refusals are tried with scripts/test.sh");
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        m_folder = m_dir.filePath(QStringLiteral("cluster"));
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HARVELON_CLUSTER_FAST"), QStringLiteral("1"));
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral("bash"), {kScript, QStringLiteral("start"), m_folder});
        QVERIFY(start.waitForFinished(120000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
        m_started = true;

        // A wrong password for the role that has one.
        m_passwords = m_dir.filePath(QStringLiteral("pgpass"));
        QFile passwords(m_passwords);
        QVERIFY(passwords.open(QIODevice::WriteOnly));
        passwords.write("*:*:*:guarded:wrong\n");
        passwords.close();
        QVERIFY(QFile::setPermissions(m_passwords, QFile::ReadOwner | QFile::WriteOwner));

        QVERIFY(administer({QStringLiteral("ALTER SYSTEM SET lc_messages = 'ja_JP.UTF-8'"), QStringLiteral("CREATE ROLE shut_out LOGIN"),
                            QStringLiteral("CREATE ROLE guarded LOGIN PASSWORD 'right'"), QStringLiteral("CREATE ROLE outsider LOGIN"),
                            QStringLiteral("CREATE DATABASE register"), QStringLiteral("REVOKE CONNECT ON DATABASE register FROM PUBLIC")}));
        const QString rules = m_folder + QStringLiteral("/data/pg_hba.conf");
        QFile hba(rules);
        QVERIFY(hba.open(QIODevice::ReadOnly));
        const QByteArray existing = hba.readAll();
        hba.close();
        QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local all shut_out reject\nlocal all guarded scram-sha-256\n" + existing);
        hba.close();
        QVERIFY(administer({QStringLiteral("SELECT pg_reload_conf()")}));
    }

    void cleanupTestCase()
    {
        if (!m_started)
            return;
        QProcess stop;
        stop.start(QStringLiteral("bash"), {kScript, QStringLiteral("stop"), m_folder});
        stop.waitForFinished(60000);
    }

    void eachRefusalIsToldForWhatItIs_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("told");
        QTest::newRow("no rule lets the role in") << "shut_out" << "postgres" << "ログインを拒否";
        QTest::newRow("wrong password") << "guarded" << "postgres" << "ログインを拒否";
        QTest::newRow("no such role") << "nobody_here" << "postgres" << "ログインを拒否";
        QTest::newRow("no such database") << "harvelon" << "no_such_register" << "データベース「no_such_register」がありません";
        QTest::newRow("no right to connect") << "outsider" << "register" << "接続する権限がありません";
        QTest::newRow("no server") << "harvelon" << "postgres" << "に接続できません";
    }
    void eachRefusalIsToldForWhatItIs()
    {
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, told);
        QString place = address(user, database);
        if (QByteArray(QTest::currentDataTag()) == "no server")
            place.replace(m_folder, m_dir.filePath(QStringLiteral("nothing-here")));
        const QList<QPair<const char *, Opener>> openers = {
            {"desk", byTheDesk}, {"copy", byACopy}, {"compaction", byACompaction}, {"new register", byANewRegister}};
        for (const auto &[who, open] : openers) {
            const QString error = open(place);
            QVERIFY2(error.contains(told), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(who), error)));
        }
    }

    // The cluster does speak Japanese: what the desk was told above is not its words.
    void theServersWordsAreJapanese()
    {
        const QString error = byTheDesk(address(QStringLiteral("shut_out"), QStringLiteral("postgres")));
        QVERIFY2(error.contains(QStringLiteral("pg_hba.conf")) && error.contains(QStringLiteral("ホスト")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestServerRefusals)
#include "tst_ServerRefusals.moc"
