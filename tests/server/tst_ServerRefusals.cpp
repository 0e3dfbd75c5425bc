#include "data/Connection.h"
#include "data/OwnConnection.h"
#include "data/RegisterCopy.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "files/DatabaseError.h"
#include "server/ServerCompaction.h"
#include "server/ServerRegister.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <functional>

namespace {

const QString kScript = QStringLiteral(HARVELON_FIXTURES "/../../scripts/pg-cluster.sh");

// Each program that opens a server connection of its own, as it reports a refusal.
using Opener = std::function<QString(const QString &address)>;

QString byTheDesk(const QString &address)
{
    QString error;
    Connection::open(RegisterLocation::of(address), &error);
    Connection::close();
    return error;
}

QString byACopy(const QString &address)
{
    QTemporaryDir dir;
    QString error;
    RegisterCopy::run(RegisterLocation::of(address), RegisterLocation::of(dir.filePath(QStringLiteral("copy.mdb"))), &error);
    return error;
}

QString byACompaction(const QString &address)
{
    QString error;
    ServerCompaction::run(RegisterLocation::of(address), &error);
    return error;
}

QString byANewRegister(const QString &address)
{
    QString error;
    ServerRegister::create(RegisterLocation::of(address), &error);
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

    // The server ends the desk's connection in the middle of the work (a restart, an
    // administrator): with the server and libpq both speaking Japanese, every failure on the
    // dead connection is told as a lost connection, and the next store connects anew and stores.
    void aConnectionEndedMidWorkIsToldAsLost()
    {
        QVERIFY(administer({QStringLiteral("CREATE DATABASE lost_work")}));
        const QString place = address(QStringLiteral("harvelon"), QStringLiteral("lost_work"));
        QString error;
        QVERIFY2(ServerRegister::create(RegisterLocation::of(place), &error), qPrintable(error));
        QVERIFY2(Connection::open(RegisterLocation::of(place), &error), qPrintable(error));
        QVERIFY(std::setlocale(LC_MESSAGES, "ja_JP.UTF-8"));
        QSqlQuery work(Connection::database());
        QVERIFY2(work.exec(QStringLiteral("INSERT INTO 出願管理 (出願ID, 発明の名称) VALUES (1, '元の名称')")), qPrintable(work.lastError().text()));
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(rows, qPrintable(error));

        QVERIFY(administer({QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = 'lost_work'")}));
        // The first statement reads the server's farewell (with its state), the second finds
        // libpq's connection given up, which has no state and only libpq's words.
        for (const char *attempt : {"farewell", "given up"}) {
            QVERIFY2(!work.exec(QStringLiteral("SELECT 1")), attempt);
            QVERIFY2(!work.lastError().text().contains(QLatin1String("server closed")), qPrintable(work.lastError().text()));
            const QString told = DatabaseError::of(work);
            QVERIFY2(told.startsWith(QStringLiteral("サーバーとの接続が切れたため、処理できませんでした。")),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(attempt), told)));
        }

        rows->setValue(QStringLiteral("発明の名称"), QStringLiteral("新しい名称"));
        QVERIFY2(rows->update(&error), qPrintable(error));
        QSqlQuery stored(Connection::database());
        QVERIFY(stored.exec(QStringLiteral("SELECT 発明の名称 FROM 出願管理")) && stored.next());
        QCOMPARE(stored.value(0).toString(), QStringLiteral("新しい名称"));
        std::setlocale(LC_MESSAGES, "C");
        stored = QSqlQuery();
        work = QSqlQuery();
        rows.reset();
        Connection::close();
        QVERIFY(administer({QStringLiteral("DROP DATABASE lost_work")}));
    }
};

QTEST_GUILESS_MAIN(TestServerRefusals)
#include "tst_ServerRefusals.moc"
