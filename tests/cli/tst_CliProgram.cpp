#include "CliRun.h"

#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The program around the subcommands: the choice of the command, its usage, and an output
// that cannot be written.
class TestCliProgram : public QObject
{
    Q_OBJECT

private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onTheOutput"); // the usage: else on the error output
        QTest::addColumn<QString>("firstLine"); // of the error output
        QTest::newRow("nothing: the usage alone") << QStringList{} << 2 << false << "usage: harvelon-cli read PATH...";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << true << "";
        QTest::newRow("unknown command") << QStringList{"import", "x.htm"} << 2 << false << "harvelon-cli: unknown command 'import'";
        QTest::newRow("help after a command is no help") << QStringList{"--help", "read"} << 2 << false
                                                         << "harvelon-cli: unknown command '--help'";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, onTheOutput);
        QFETCH(QString, firstLine);
        const CliRun run = CliRun::call(arguments);
        QTEST(run.exitCode, "exitCode");
        const QString usage = onTheOutput ? QString::fromUtf8(run.output) : run.errorOutput;
        QCOMPARE((onTheOutput ? run.errorOutput : QString::fromUtf8(run.output)), QString());
        QCOMPARE(run.errorOutput.section(u'\n', 0, 0), firstLine);
        // Every subcommand is told of.
        for (const char *command : {"read", "deadlines", "report", "compact", "find", "check"})
            QVERIFY2(usage.contains(QStringLiteral("usage: harvelon-cli %1 ").arg(QLatin1String(command))), command);
    }

    // A full disk under the output: reported by the write itself when unbuffered, by the flush
    // at the end when buffered.
    // An address with a password is refused by every command, and what they say of it, which
    // a cron job mails, never holds the password.
    void aPasswordInAnAddressIsNeverRepeated_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList addresses = {"postgresql://writer:secret@/register?host=/nonexistent",
                                       "postgresql://writer@/register?host=/nonexistent&password=secret",
                                       "postgresql://writer@/register?sslpassword=secret&host=/nonexistent"};
        for (const QString &address : addresses) {
            const QString kind = address.section(u'?', 1).contains(QStringLiteral("ssl")) ? QStringLiteral("sslpassword")
                                 : address.contains(QStringLiteral(":secret")) ? QStringLiteral("after the user")
                                                                               : QStringLiteral("password=");
            QTest::addRow("deadlines, %s", qPrintable(kind)) << QStringList{"deadlines", "--db", address, "--within", "1", "月"};
            QTest::addRow("find, %s", qPrintable(kind)) << QStringList{"find", "特許", "--db", address};
            QTest::addRow("compact, %s", qPrintable(kind)) << QStringList{"compact", address};
            QTest::addRow("copy from, %s", qPrintable(kind)) << QStringList{"copy", address, "/nonexistent/copy.mdb"};
            QTest::addRow("copy to, %s", qPrintable(kind)) << QStringList{"copy", "/nonexistent/x.mdb", address};
        }
    }
    void aPasswordInAnAddressIsNeverRepeated()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = CliRun::call(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.errorOutput.isEmpty());
        QVERIFY2(!run.errorOutput.contains(QStringLiteral("secret")) && !run.output.contains("secret"), qPrintable(run.errorOutput));
    }

    void outputThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<bool>("buffered");
        QTest::newRow("unbuffered") << false;
        QTest::newRow("buffered") << true;
    }
    void outputThatCannotBeWrittenFails()
    {
        QFETCH(bool, buffered);
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(buffered ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Unbuffered));
        QBuffer errorOutput;
        errorOutput.open(QIODevice::WriteOnly);
        CliOutput out(full, errorOutput);
        QCOMPARE(out.finish(CliProgram::run({QStringLiteral("--help")}, out)), CliOutput::failed);
        QCOMPARE(QString::fromUtf8(errorOutput.data()),
                 QStringLiteral("harvelon-cli: cannot write to the standard output: %1\n").arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }
};

QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_CliProgram.moc"
