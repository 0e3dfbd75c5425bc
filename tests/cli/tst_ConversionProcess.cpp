#include "CliRun.h"
#include "data/OwnConnection.h"
#include "data/Schema.h"
#include "support/FileDigest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(HARVELON_FIXTURES "/jet/") + name;
}

qint64 applicationsIn(const QString &path)
{
    OwnConnection connection(QStringLiteral("test-converted"));
    QString error;
    if (!connection.openFile(path, true, &error))
        return -1;
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM 出願管理")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

} // namespace

// The conversion as an office runs it: harvelon-cli copy OLD.mdb NEW in a process of its own.
class TestConversionProcess : public QObject
{
    Q_OBJECT

private slots:
    // The summary on the standard output, exit 0; the old file unchanged to the byte, and
    // copied to a read-only place it converts just the same (it is never opened to write).
    void convertsAndPrintsWhatItDid()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("MainDB.mdb"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("older-schema.mdb")), source));
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = sha256Of(source);
        const QString target = dir.filePath(QStringLiteral("MainDB-harvelon.mdb"));
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), {QStringLiteral("copy"), source, target});
        QCOMPARE(run.exitCode, 0);
        const QString output = QString::fromUtf8(run.output);
        QVERIFY2(output.startsWith(QStringLiteral("「%1」を「%2」に変換しました（5 表、1082 行、").arg(source, target)), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("  出願管理: 300 行\n")));
        QVERIFY(output.contains(QStringLiteral("  顧客管理: 0 行（元のファイルになく、空で作りました）\n")));
        QVERIFY(output.contains(QStringLiteral("元のファイルにない列を空で作りました: 出願管理.客先包袋番号、出願管理.権利存続期間満了日\n")));
        QVERIFY(output.contains(QStringLiteral("時刻を切り捨てた日付はありません。\n")));
        QCOMPARE(sha256Of(source), before);
        QCOMPARE(applicationsIn(target), 300);

        // Once there, the target is not written over.
        const CliRun again = CliRun::of(QStringLiteral(HARVELON_CLI), {QStringLiteral("copy"), source, target});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.errorOutput.contains(QStringLiteral("a file of that name exists already")), qPrintable(again.errorOutput));
        QCOMPARE(applicationsIn(target), 300);
    }

    // Killed at any moment, a conversion leaves either the complete register or no file of the
    // target's name; the next run finds what the killed one left beside it, removes it, and
    // converts the register whole.
    void aKilledConversionLeavesNoTarget_data()
    {
        QTest::addColumn<int>("afterMs");
        for (int ms : {5, 20, 40, 70, 100, 150})
            QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(ms))) << ms;
    }

    void aKilledConversionLeavesNoTarget()
    {
        QFETCH(int, afterMs);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("office-harvelon.mdb"));
        QProcess process;
        process.start(QStringLiteral(HARVELON_CLI), {QStringLiteral("copy"), fixture(QStringLiteral("office-2000.mdb")), target});
        QVERIFY(process.waitForStarted());
        QTest::qWait(afterMs);
        // A process that has ended has no id (0), and kill(0) would hit this whole group.
        const qint64 pid = process.processId();
        if (process.state() == QProcess::Running && pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        process.waitForFinished();
        if (QFile::exists(target)) {
            // It had finished before the kill.
            QCOMPARE(applicationsIn(target), 2000);
            return;
        }
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), {QStringLiteral("copy"), fixture(QStringLiteral("office-2000.mdb")), target});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(applicationsIn(target), 2000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("office-harvelon.mdb")});
    }
};

QTEST_GUILESS_MAIN(TestConversionProcess)
#include "tst_ConversionProcess.moc"
