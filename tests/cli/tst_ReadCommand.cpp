#include "CliRun.h"
#include "cli/ReadCommand.h"
#include "importing/RefusedDocuments.h"
#include "importing/ShiftJisDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(HARVELON_FIXTURES "/importing/");

struct Run
{
    int exitCode = -1;
    QJsonObject json;
    QString errorOutput;
};

Run runCli(const QStringList &arguments)
{
    const CliRun run = CliRun::call(QStringList{QStringLiteral("read")} + arguments);
    return {run.exitCode, QJsonDocument::fromJson(run.output).object(), run.errorOutput};
}

QStringList messageTexts(const Run &run)
{
    QStringList texts;
    for (const QJsonValue &message : run.json.value(QStringLiteral("messages")).toArray())
        texts.append(message.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

} // namespace

class TestReadCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<RefusedDocuments::Case> m_refused;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_refused = RefusedDocuments::make(m_dir.path());
        QVERIFY(!m_refused.isEmpty());
    }

    void printsTheRecordOfAFolderAndAFile()
    {
        const Run run = runCli({kFixtures + QStringLiteral("folder"), kFixtures + QStringLiteral("受領書_itemised.txt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errorOutput.isEmpty());
        const QJsonObject fields = run.json.value(QStringLiteral("fields")).toObject();
        QCOMPARE(fields.value(QStringLiteral("整理番号")).toString(), QStringLiteral("P-1234"));
        QCOMPARE(fields.value(QStringLiteral("発明者")).toString(), QStringLiteral("特許　太郎, 実用　花子"));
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
        const QString path = ShiftJisDocument::write(dir.path(), QStringLiteral("請求書.htm"),
                                                     {QStringLiteral("【書類名】　審判請求書"), QStringLiteral("【整理番号】　S-1")});
        QVERIFY(!path.isEmpty());
        const Run run = runCli({path});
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
        const Run run = runCli({kFixtures + QStringLiteral("patent_br.htm"), missing});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(missing), qPrintable(run.errorOutput));
        QVERIFY(run.json.contains(QStringLiteral("error")));
        QCOMPARE(run.json.value(QStringLiteral("fields")).toObject().value(QStringLiteral("整理番号")).toString(),
                 QStringLiteral("P-1234"));
    }

    void refusesWhatIsNoDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        for (const RefusedDocuments::Case &refused : std::as_const(m_refused))
            QTest::newRow(refused.name.constData()) << refused.path << refused.reason;
    }
    void refusesWhatIsNoDocument()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const Run run = runCli({kFixtures + QStringLiteral("patent_br.htm"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(path) && run.errorOutput.contains(reason), qPrintable(run.errorOutput));
        // The refusal is among the messages the import would show; what was read before stays.
        const QStringList messages = messageTexts(run);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(path));
        QCOMPARE(run.json.value(QStringLiteral("fields")).toObject().value(QStringLiteral("整理番号")).toString(),
                 QStringLiteral("P-1234"));
    }

    void readsAFolderAsTheWindowReadsADroppedOne()
    {
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), QStringLiteral("明細書.htm"), {"【書類名】特許願", "【整理番号】D-1"}).isEmpty());
        QVERIFY(!ShiftJisDocument::write(dir.path(), QStringLiteral("明細書2.htm"), {"【書類名】特許願", "【発明の名称】甲"}).isEmpty());
        const Run run = runCli({dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(messageTexts(run), QStringList{QStringLiteral("受領書がありません")});
        // Only the folder's last specification document is read.
        const QJsonObject fields = run.json.value(QStringLiteral("fields")).toObject();
        QCOMPARE(fields.value(QStringLiteral("発明の名称")).toString(), QStringLiteral("甲"));
        QVERIFY(!fields.contains(QStringLiteral("整理番号")));
    }

    void reportsADamagedDocument()
    {
        QTemporaryDir dir;
        const QByteArray bytes = JapaneseText::encodeCp932(QStringLiteral("【書類名】特許願\r\n【整理番号】P-"))
            + "\xFF" + JapaneseText::encodeCp932(QStringLiteral("1\r\n"));
        const QString path = ShiftJisDocument::writeBytes(dir.path(), QStringLiteral("明細書.htm"), bytes);
        const Run run = runCli({path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.json.value(QStringLiteral("fields")).toObject().value(QStringLiteral("整理番号")).toString(),
                 QStringLiteral("P-\uFFFD1"));
        const QStringList messages = messageTexts(run);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(path));
    }

    void noPathIsAUsageError()
    {
        const Run run = runCli({});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.json.isEmpty());
        QCOMPARE(run.errorOutput, "harvelon-cli: no document given\n" + QString::fromUtf8(ReadCommand::usage()));
    }
};

QTEST_GUILESS_MAIN(TestReadCommand)
#include "tst_ReadCommand.moc"
