#include "CliRun.h"
#include "data/Connection.h"
#include "files/DatabaseAddress.h"
#include "server/ServerBackup.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The administrator's block of the README, as it stands there.
QString setupBlock()
{
    QFile readme(QStringLiteral(HARVELON_FIXTURES "/../../README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("**Setting a register up.**"));
    const QRegularExpressionMatch block = QRegularExpression(QStringLiteral("```sql\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption)
                                              .match(text, section < 0 ? text.size() : section);
    return block.hasMatch() ? block.captured(1) : QString();
}

} // namespace

// An administrator follows the README on a fresh server; the desks it names then work: the
// writing desk copies a register onto it and backs it up, the reading desk reads it as a viewer.
class TestReadmeServerSetup : public QObject
{
    Q_OBJECT

    QString m_socket;

    bool psql(const QString &sql, QString *said)
    {
        QProcess client;
        client.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                              QStringLiteral("-h"), m_socket, QStringLiteral("-U"), QStringLiteral("harvelon"),
                                              QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"), sql});
        if (!client.waitForStarted()) {
            *said = QStringLiteral("psql does not start");
            return false;
        }
        client.waitForFinished(60000);
        *said = QString::fromUtf8(client.readAllStandardError());
        return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    }

    QString desk(const QString &role) const { return QStringLiteral("postgresql://%1@/register?host=%2").arg(role, m_socket); }

    void dropEverything()
    {
        QString said;
        psql(QStringLiteral("DROP DATABASE IF EXISTS register WITH (FORCE)"), &said);
        psql(QStringLiteral("DROP ROLE IF EXISTS yamada, suzuki, harvelon_writers, harvelon_readers"), &said);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("HARVELON_TEST_SERVER"))
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        const std::optional<DatabaseAddress> server = DatabaseAddress::parse(qEnvironmentVariable("HARVELON_TEST_SERVER"), nullptr);
        QVERIFY(server);
        m_socket = server->host();
        dropEverything();
    }
    void cleanupTestCase()
    {
        if (!m_socket.isEmpty())
            dropEverything();
    }

    void theReadmesBlockGivesDesksThatWork()
    {
        const QString block = setupBlock();
        QVERIFY2(block.contains(QStringLiteral("CREATE DATABASE register")), qPrintable(block));
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("setup.sql"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(block.toUtf8());
        file.close();
        QString said;
        QVERIFY2(psql(QStringLiteral("\\i ") + script, &said), qPrintable(said));

        // The writing desk moves a register of a file onto the server.
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(QStringLiteral("出願管理"), {{"出願ID", 1}, {"整理番号", "A-1"}, {"発明の名称", "発明"}});
        TestDatabase::insert(QStringLiteral("年金管理"), {{"整理番号", "A-1"}, {"納付期限日", "2025/1/5"}});
        Connection::close();
        const CliRun copied = CliRun::call({QStringLiteral("copy"), db.databasePath(), desk(QStringLiteral("yamada"))});
        QVERIFY2(copied.exitCode == 0, qPrintable(copied.errorOutput));

        // It backs the register up.
        const QString backup = dir.filePath(QStringLiteral("register20260105.dump"));
        QString error;
        QVERIFY2(ServerBackup::write(RegisterLocation::of(desk(QStringLiteral("yamada"))), backup, &error), qPrintable(error));
        QFile dump(backup);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QCOMPARE(dump.read(5), QByteArray("PGDMP"));

        // It may change every table; the reading desk may read them, as a viewer.
        QVERIFY2(Connection::open(RegisterLocation::of(desk(QStringLiteral("yamada"))), &error), qPrintable(error));
        QCOMPARE(Connection::writeRefusal(), QString());
        {
            QSqlQuery change(Connection::database());
            QVERIFY2(change.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = 'yamada' WHERE 出願ID = 1")), qPrintable(change.lastError().text()));
        }
        Connection::close();
        QVERIFY2(Connection::open(RegisterLocation::of(desk(QStringLiteral("suzuki"))), &error), qPrintable(error));
        QVERIFY(Connection::writeRefusal().contains(QStringLiteral("閲覧モード")));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT \"備考\" FROM \"出願管理\"")).toString(), QStringLiteral("yamada"));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM \"年金管理\"")).toInt(), 1);
        Connection::close();
    }
};

QTEST_GUILESS_MAIN(TestReadmeServerSetup)
#include "tst_ReadmeServerSetup.moc"
