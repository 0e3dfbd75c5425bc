#include "CliRun.h"
#include "cli/ReportCommand.h"
#include "deadlines/DeadlineFixture.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

const QStringList kPeriod = {"--from", "2024/1/5", "--to", "2024/4/5"};

CliRun report(const QStringList &arguments)
{
    return CliRun::call(QStringList{QStringLiteral("report")} + arguments);
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    QString pdf() const { return m_db->folder() + QStringLiteral("/report.pdf"); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
    }
    void cleanup() { m_db.reset(); }

    void writesTheListAsPdf()
    {
        const CliRun run = report(QStringList{"intermediate", "--db", m_db->databasePath(), "--open", "--pdf", pdf()} + kPeriod);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray());
        QCOMPARE(run.errorOutput, QString());
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(printed.contains(QStringLiteral("［中間処理期限リスト］")));
        QVERIFY(printed.indexOf(QStringLiteral("審尋")) < printed.indexOf(QStringLiteral("拒絶理由通知")));
        QVERIFY(!printed.contains(QStringLiteral("補正指令"))); // done entries are left out with --open
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments"); // PDF stands for the file to write
        QTest::addColumn<QString>("firstLine");     // of the error output
        QTest::newRow("no list") << QStringList{} << "harvelon-cli: no list given: exam, intermediate or annuity";
        QTest::newRow("unknown list") << (QStringList{"payments", "--pdf", "PDF"} + kPeriod)
                                      << "harvelon-cli: unknown list 'payments': exam, intermediate or annuity";
        QTest::newRow("no --pdf") << (QStringList{"exam"} + kPeriod) << "harvelon-cli: --pdf FILE is needed";
        QTest::newRow("--pdf without a file") << (QStringList{"exam"} + kPeriod + QStringList{"--pdf"}) << "harvelon-cli: --pdf FILE is needed";
        QTest::newRow("no period") << QStringList{"exam", "--pdf", "PDF"}
                                   << "harvelon-cli: no period: give --within COUNT UNIT or --from DATE --to DATE";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PDF$")), pdf());
        const CliRun run = report(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorOutput, firstLine + u'\n' + QString::fromUtf8(ReportCommand::usage()));
        QVERIFY(!QFile::exists(pdf()));
    }

    void aReportThatCannotBeWrittenLeavesTheOldOne()
    {
        const QStringList arguments = QStringList{"intermediate", "--db", m_db->databasePath(), "--pdf", pdf()} + kPeriod;
        QCOMPARE(report(arguments).exitCode, 0);
        const QByteArray good = fileBytes(pdf());
        QVERIFY(good.startsWith("%PDF"));
        CliRun run;
        {
            FileSizeLimit disk(2048); // a disk with room for 2 KB
            QVERIFY(disk.isActive());
            run = report(arguments);
        }
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(pdf()) && run.errorOutput.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(run.errorOutput));
        QCOMPARE(fileBytes(pdf()), good);
        QCOMPARE(QDir(m_db->folder()).entryList({QStringLiteral("report*")}, QDir::Files | QDir::Hidden), QStringList{"report.pdf"});

        // A path that is no place for a file names the file and the reason.
        const QString nowhere = pdf() + QStringLiteral("/report.pdf");
        run = report(QStringList{"exam", "--db", m_db->databasePath(), "--pdf", nowhere} + kPeriod);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(nowhere) && run.errorOutput.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))),
                 qPrintable(run.errorOutput));
    }

    void aDatabaseThatCannotBeReadWritesNothing()
    {
        const QString missing = m_db->folder() + QStringLiteral("/none.mdb");
        const CliRun run = report(QStringList{"exam", "--db", missing, "--pdf", pdf()} + kPeriod);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.startsWith(QStringLiteral("harvelon-cli: ")) && run.errorOutput.contains(missing),
                 qPrintable(run.errorOutput));
        QVERIFY(!QFile::exists(pdf()));
    }
};

QTEST_MAIN(TestReportCommand)
#include "tst_ReportCommand.moc"
