#include "common/AppFolder.h"
#include "common/JapaneseText.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

// True once the process has its own handler for the signal, read from /proc.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

// The program itself, started from a copy in a temporary application folder.
class TestProgramProcess : public QObject
{
    Q_OBJECT

private slots:
    void terminationSignalsCloseTheWindowAndWriteSettings_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationSignalsCloseTheWindowAndWriteSettings()
    {
        QFETCH(int, signal);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        // The program is the only one on the database, as at an office's desk.
        Connection::close();
        const AppFolder folder(db.folder());
        const QString program = db.folder() + QStringLiteral("/harvelon");
        QVERIFY(QFile::copy(QStringLiteral(HARVELON_PROGRAM), program));
        // A mode that is neither 0 nor 1 counts as administrator mode and is written back as 0.
        QFile settings(folder.settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(JapaneseText::encodeCp932(u'"' + db.databasePath() + QStringLiteral("\"\r\n7\r\n")));
        settings.close();

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catches(process.processId(), signal), 60000);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), JapaneseText::encodeCp932(u'"' + db.databasePath() + QStringLiteral("\"\r\n0\r\n")));
    }
};

QTEST_GUILESS_MAIN(TestProgramProcess)
#include "tst_ProgramProcess.moc"
