#include "CliRun.h"
#include "brisker/Compaction.h"
#include "brisker/CompactionFixture.h"
#include "cli/CompactCommand.h"
#include "data/OwnConnection.h"
#include "files/DatabaseLock.h"
#include "files/RegisterLocation.h"
#include "server/ServerRegister.h"
#include "support/ServerDatabase.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace CompactionFixture;

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
    QString errorOutput;
};

Run runCli(const QStringList &arguments)
{
    const CliRun run = CliRun::call(QStringList{QStringLiteral("compact")} + arguments);
    return {run.exitCode, QString::fromUtf8(run.output), run.errorOutput};
}

} // namespace

class TestCompactCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    QString dataFolder() const { return QFileInfo(m_db->databasePath()).absolutePath(); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(fillWithFreeSpace());
    }
    void cleanup() { m_db.reset(); }

    void compactsTheGivenDatabaseWithABackup()
    {
        const SqliteFile::TableCounts before = counts(m_db->databasePath());
        const qint64 size = QFileInfo(m_db->databasePath()).size();

        const Run run = runCli({QStringLiteral("--backup"), m_db->databasePath()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.errorOutput.isEmpty(), qPrintable(run.errorOutput));
        QVERIFY(run.output.startsWith(m_db->databasePath() + u'\n'));
        QVERIFY2(run.output.contains(QStringLiteral("size before: %1 bytes").arg(Compaction::sizeText(size))), qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("size after:  %1 bytes").arg(Compaction::sizeText(QFileInfo(m_db->databasePath()).size()))));
        QVERIFY(QFileInfo(m_db->databasePath()).size() < size);
        const QRegularExpressionMatch backup = QRegularExpression(QStringLiteral("backup: +(.*MainDB\\d{8}\\.mdb)\n")).match(run.output);
        QVERIFY2(backup.hasMatch(), qPrintable(run.output));
        QCOMPARE(counts(m_db->databasePath()), before);
        QCOMPARE(counts(backup.captured(1)), before);
        // Nothing else is left beside the database: no temporary file, no lock.
        QCOMPARE(filesIn(dataFolder()), (QStringList{QStringLiteral("MainDB.mdb"), QFileInfo(backup.captured(1)).fileName()}));
    }

    void refusedWhileHarvelonHoldsTheDatabase()
    {
        QString error;
        QVERIFY2(Connection::open(RegisterLocation::of(m_db->databasePath()), &error), qPrintable(error));
        const QByteArray bytes = fileBytes(m_db->databasePath());
        const Run run = runCli({m_db->databasePath()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(QStringLiteral("Harvelonを終了してから")), qPrintable(run.errorOutput));
        QVERIFY(run.output.isEmpty());
        QCOMPARE(fileBytes(m_db->databasePath()), bytes);
        QCOMPARE(filesIn(dataFolder()), (QStringList{QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB.mdb.lock")}));
    }

    // The server compacts itself: its tables are vacuumed and analysed in place, and no lock
    // file is made for an address, neither here nor by Brisker's compaction.
    void analysesARegisterOnAServer()
    {
        if (!ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        const ServerDatabase server;
        QString error;
        QVERIFY2(ServerRegister::create(RegisterLocation::of(server.address), &error), qPrintable(error));

        const Run run = runCli({server.address});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        QVERIFY(run.errorOutput.isEmpty());
        QCOMPARE(run.output, RegisterLocation::of(server.address).forPeople() + QStringLiteral("\n  vacuumed and analysed by the server: 出願管理, 中間処理管理, 年金管理, 顧客管理, 中間処理テンプ\n"));
        OwnConnection desk(QStringLiteral("test-desk"));
        QVERIFY2(desk.openServer(RegisterLocation::of(server.address), &error), qPrintable(error));
        QSqlQuery stats(desk.database());
        QVERIFY2(stats.exec(QStringLiteral("SELECT count(*) FROM pg_stat_user_tables WHERE last_vacuum IS NOT NULL AND last_analyze IS NOT NULL"))
                     && stats.next(),
                 qPrintable(stats.lastError().text()));
        QCOMPARE(stats.value(0).toInt(), 5);

        const Run backup = runCli({QStringLiteral("--backup"), server.address});
        QCOMPARE(backup.exitCode, 1);
        QVERIFY2(backup.errorOutput.contains(QStringLiteral("pg_dump")), qPrintable(backup.errorOutput));
        Compaction compaction(RegisterLocation::of(server.address));
        QVERIFY(!compaction.run(false, QDate(2024, 1, 5)));
        QVERIFY2(compaction.failureText().contains(QStringLiteral("サーバーが自ら最適化します")), qPrintable(compaction.failureText()));
        QVERIFY(Compaction::tidyLeftovers(RegisterLocation::of(server.address)).isEmpty());
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(server.address)));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--fast"};
        QTest::newRow("backup twice") << QStringList{"--backup", "--backup", "a.mdb"};
        QTest::newRow("two databases") << QStringList{"a.mdb", "b.mdb"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.output.isEmpty());
        QVERIFY(run.errorOutput.startsWith(QStringLiteral("harvelon-cli: ")));
        QVERIFY(run.errorOutput.endsWith(QString::fromUtf8(CompactCommand::usage())));
    }
};

QTEST_GUILESS_MAIN(TestCompactCommand)
#include "tst_CompactCommand.moc"
