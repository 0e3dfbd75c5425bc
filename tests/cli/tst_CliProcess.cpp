#include "CliRun.h"
#include "common/SysIni.h"
#include "data/Connection.h"
#include "deadlines/DeadlineFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// What only the program in a process of its own shows: the settings it finds by the folder it
// lies in, its real standard output and error output, and its exit status.
class TestCliProcess : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    static const QStringList &period()
    {
        static const QStringList fromTo = {"--from", "2024/1/5", "--to", "2024/4/5"};
        return fromTo;
    }

    // A copy of the program in folder, which finds its sys.ini by the rule of that folder.
    static QString programIn(const QString &folder)
    {
        const QString program = folder + QStringLiteral("/harvelon-cli");
        return QFile::copy(QStringLiteral(HARVELON_CLI), program) ? program : QString();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
        // Let go, as when Harvelon has ended: a compaction needs the database alone.
        Connection::close();
    }
    void cleanup() { m_db.reset(); }

    void outputThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DB stands for the test database
        for (const char *format : {"text", "csv", "json", "ics"})
            QTest::newRow(format) << (QStringList{"deadlines", "--db", "DB", "--format", format} + period());
        QTest::newRow("find") << QStringList{"find", "特許", "--db", "DB"};
        QTest::newRow("read") << QStringList{"read", QStringLiteral(HARVELON_FIXTURES "/importing/patent_pre.htm")};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void outputThatCannotBeWrittenFails()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), m_db->databasePath());
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), arguments, QStringLiteral("/dev/full"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(QStringLiteral("standard output")) && run.errorOutput.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(run.errorOutput));
    }

    void exitStatusAndStreams_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");      // the start of it
        QTest::addColumn<QString>("errorOutput"); // the start of it
        QTest::newRow("done") << (QStringList{"deadlines", "--db", "DB", "--kind", "exam"} + period()) << 0
                              << "期間 2024/1/5(金)　～　2024/4/5(金)\n" << "";
        QTest::newRow("failed") << (QStringList{"deadlines", "--db", "/nonexistent/x.mdb"} + period()) << 1 << ""
                                << "harvelon-cli: cannot read the database /nonexistent/x.mdb";
        QTest::newRow("usage error") << QStringList{} << 2 << "" << "usage: harvelon-cli read PATH...\n";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: harvelon-cli read PATH...\n" << "";
    }
    void exitStatusAndStreams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, errorOutput);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), m_db->databasePath());
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), arguments);
        QTEST(run.exitCode, "exitCode");
        // An empty start stands for a stream left empty.
        const auto begins = [](const QString &text, const QString &start) {
            return start.isEmpty() ? text.isEmpty() : text.startsWith(start);
        };
        QVERIFY2(begins(QString::fromUtf8(run.output), output), run.output.constData());
        QVERIFY2(begins(run.errorOutput, errorOutput), qPrintable(run.errorOutput));
    }

    // As under cron: no runtime folder of the session, and the toolkit has nothing to warn of.
    void nothingButItsOwnMessagesOnTheErrorOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("deadlines") << (QStringList{"deadlines", "--db", "DB"} + period());
        QTest::newRow("report") << (QStringList{"report", "exam", "--db", "DB", "--pdf", "PDF"} + period());
    }
    void nothingButItsOwnMessagesOnTheErrorOutput()
    {
        QFETCH(QStringList, arguments);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), m_db->databasePath());
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PDF$")), m_db->folder() + QStringLiteral("/quiet.pdf"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), arguments, QString(), environment);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errorOutput, QString());
    }

    // A nightly job runs the program beside its sys.ini, without naming a database.
    void databaseNamedInSysIniBesideTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output"); // the start of it; DB stands for the database's path
        QTest::newRow("deadlines") << (QStringList{"deadlines", "--kind", "annuity"} + period())
                                   << "期間 2024/1/5(金)　～　2024/4/5(金)\n\n年金納付期限\n";
        QTest::newRow("compact") << QStringList{"compact"} << "DB\n  size before: ";
    }
    void databaseNamedInSysIniBesideTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QTemporaryDir folder;
        const QString program = programIn(folder.path());
        QVERIFY(!program.isEmpty());
        QString error;
        QVERIFY2(SysIni::write(folder.filePath(QStringLiteral("sys.ini")), m_db->databasePath(), 0, &error), qPrintable(error));
        const CliRun run = CliRun::of(program, arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(QString::fromUtf8(run.output).startsWith(output.replace(QStringLiteral("DB"), m_db->databasePath())),
                 run.output.constData());

        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("sys.ini"))));
        const CliRun without = CliRun::of(program, arguments);
        QCOMPARE(without.exitCode, 1);
        QVERIFY(without.output.isEmpty());
        QVERIFY2(without.errorOutput.contains(folder.filePath(QStringLiteral("sys.ini"))), qPrintable(without.errorOutput));
    }

    // The program in an installed layout (bin beside share/harvelon) reads the sys.ini of the
    // user's data folder, then the one beside it, and names the user's when neither exists.
    void installedProgramFindsSysIniByTheRule()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/harvelon"))));
        const QString program = programIn(bin);
        QVERIFY(!program.isEmpty());
        const QString xdg = root.filePath(QStringLiteral("xdg"));
        const QString own = xdg + QStringLiteral("/Harvelon/sys.ini");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
        environment.insert(QStringLiteral("HOME"), root.path());
        const auto listDeadlines = [&] { return CliRun::of(program, {"deadlines", "--within", "3", "月"}, QString(), environment); };

        CliRun run = listDeadlines();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(own), qPrintable(run.errorOutput));

        QVERIFY(SysIni::write(bin + QStringLiteral("/sys.ini"), m_db->databasePath(), 0, nullptr));
        run = listDeadlines();
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));

        QVERIFY(QDir().mkpath(xdg + QStringLiteral("/Harvelon")));
        QVERIFY(SysIni::write(own, root.filePath(QStringLiteral("gone.mdb")), 0, nullptr));
        run = listDeadlines();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(QStringLiteral("gone.mdb")), qPrintable(run.errorOutput));
    }
};

QTEST_GUILESS_MAIN(TestCliProcess)
#include "tst_CliProcess.moc"
