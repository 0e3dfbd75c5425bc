#include "CliRun.h"
#include "brisker/CompactionFixture.h"
#include "brisker/Compaction.h"
#include "cli/CompactCommand.h"

#include <QFileInfo>
#include <QRegularExpression>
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
        QVERIFY2(Connection::open(m_db->databasePath(), &error), qPrintable(error));
        const QByteArray bytes = contents(m_db->databasePath());
        const Run run = runCli({m_db->databasePath()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(QStringLiteral("Harvelonを終了してから")), qPrintable(run.errorOutput));
        QVERIFY(run.output.isEmpty());
        QCOMPARE(contents(m_db->databasePath()), bytes);
        QCOMPARE(filesIn(dataFolder()), (QStringList{QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB.mdb.lock")}));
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
