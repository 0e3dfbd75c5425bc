/*
 * Runs the command-line program as a separate process and checks what a caller gets back: the exit
 * code, the JSON object on standard output and the text on standard error. runCli starts the
 * program, waits for its end and packs these three into a Run, which the test slots compare with
 * expected values. The tests expect exit code 0 for a finished read, 1 for a document that cannot
 * be read and 2 for wrong arguments.
 */
#include "ShiftJisDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(HARVELON_FIXTURES "/importing/");

struct Run
{
    // Stays -1 when the process did not start or crashed. The tests expect 0, 1 or 2, so such a
    // run cannot pass as a result.
    int exitCode = -1;
    QJsonObject json;
    QString errorOutput;
};

Run runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(HARVELON_CLI), arguments);
    Run run;
    // The wait has no time limit. It gives false when the program could not be started, while a
    // crash shows in exitStatus; either way the Run goes back with its defaults, since an exit
    // code would mean nothing then.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Output that is no JSON object becomes an empty object, so later lookups give empty texts and
    // zeros instead of failing here.
    run.json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    run.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void printsTheRecordOfAFolderAndAFile()
    {
        const Run run = runCli({QStringLiteral("read"), kFixtures + QStringLiteral("folder"),
                                kFixtures + QStringLiteral("受領書_itemised.txt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errorOutput.isEmpty());
        const QJsonObject fields = run.json.value(QStringLiteral("fields")).toObject();
        QCOMPARE(fields.value(QStringLiteral("整理番号")).toString(), QStringLiteral("P-1234"));
        QCOMPARE(fields.value(QStringLiteral("発明者")).toString(), QStringLiteral("特許　太郎, 実用　花子"));
        // A receipt does not fill the link, so it still names the folder's specification after the
        // second path was read.
        QCOMPARE(fields.value(QStringLiteral("リンク先")).toString(), kFixtures + QStringLiteral("folder/明細書.htm"));
        // The receipt given after the folder overwrites the folder's one.
        QCOMPARE(fields.value(QStringLiteral("出願日")).toString(), QStringLiteral("2019/05/07"));
        QCOMPARE(fields.value(QStringLiteral("出願番号")).toString(), QStringLiteral("実願2019-001234"));
        QCOMPARE(run.json.value(QStringLiteral("lawKind")).toInt(), 1);
        QCOMPARE(run.json.value(QStringLiteral("messages")).toArray().size(), 0);
        QVERIFY(!run.json.contains(QStringLiteral("error")));
    }

    void printsTheMessagesTheImportWouldShow()
    {
        QTemporaryDir dir;
        // No law can be derived from 審判請求書, which gives the one message expected below. A message
        // is no failure: the exit code stays 0 and the fields are printed.
        const QString path = ShiftJisDocument::write(dir.path(), QStringLiteral("請求書.htm"),
                                                     {QStringLiteral("【書類名】　審判請求書"), QStringLiteral("【整理番号】　S-1")});
        QVERIFY(!path.isEmpty());
        const Run run = runCli({QStringLiteral("read"), path});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray messages = run.json.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().toObject().value(QStringLiteral("text")).toString(), QStringLiteral("四法を特定できません！"));
        QCOMPARE(messages.first().toObject().value(QStringLiteral("title")).toString(), QStringLiteral("html書式エラー"));
        // Read under the law of a new record's empty law box, then the law box derives it again.
        QCOMPARE(run.json.value(QStringLiteral("fields")).toObject().value(QStringLiteral("整理番号")).toString(),
                 QStringLiteral("S-1"));
    }

    void unreadableDocumentFailsWithAMessage()
    {
        const QString missing = kFixtures + QStringLiteral("none.htm");
        // The readable document comes first, so the output has something to keep: the JSON carries
        // P-1234 from it beside the error about the second path.
        const Run run = runCli({QStringLiteral("read"), kFixtures + QStringLiteral("patent_br.htm"), missing});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(missing), qPrintable(run.errorOutput));
        QVERIFY(run.json.contains(QStringLiteral("error")));
        QCOMPARE(run.json.value(QStringLiteral("fields")).toObject().value(QStringLiteral("整理番号")).toString(),
                 QStringLiteral("P-1234"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no path") << QStringList{"read"};
        QTest::newRow("unknown command") << QStringList{"import", "x.htm"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errorOutput.contains(QStringLiteral("usage: harvelon-cli read PATH")));
    }
};

// The macro makes a main with a QCoreApplication, which needs no display. The .moc include after
// it brings in the meta-object code of a Q_OBJECT class declared in a .cpp file; without it the
// program does not link.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
