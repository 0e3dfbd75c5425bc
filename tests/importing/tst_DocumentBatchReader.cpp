#include "ShiftJisDocument.h"

#include "importing/DocumentBatchReader.h"
#include "importing/ImportedRecord.h"

#include <QTemporaryDir>
#include <QtTest>

using Kind = DocumentBatchReader::DocumentKind;
Q_DECLARE_METATYPE(DocumentBatchReader::DocumentKind)

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(HARVELON_FIXTURES "/importing/") + name;
}

} // namespace

class TestDocumentBatchReader : public QObject
{
    Q_OBJECT

private slots:
    void kindByName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("specification") << "明細書.htm" << Kind::Specification;
        QTest::newRow("upper-case extension") << "APPL.HTM" << Kind::Specification;
        QTest::newRow("receipt as the filing software names it") << "受領書2019年05月07日10時15分30秒.HTM" << Kind::Receipt;
        QTest::newRow("receipt word not at the start") << "写_受領書.htm" << Kind::Specification;
        QTest::newRow(".html is not imported") << "明細書.html" << Kind::NotImportable;
        QTest::newRow("mixed-case extension is not imported") << "明細書.Htm" << Kind::NotImportable;
        QTest::newRow("text receipt is not imported") << "受領書.txt" << Kind::NotImportable;
        QTest::newRow("empty name") << "" << Kind::NotImportable;
    }
    void kindByName()
    {
        QFETCH(QString, fileName);
        QFETCH(Kind, kind);
        QCOMPARE(DocumentBatchReader::kindOf(fileName), kind);
    }

    void folderGivesOneRecordFromSpecificationAndReceipt()
    {
        const QString folder = fixture(QStringLiteral("folder"));
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        QVERIFY2(reader.readFolder(folder, record, &error), qPrintable(error));
        QCOMPARE(record.field(QStringLiteral("リンク先")), folder + QStringLiteral("/明細書.htm"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("P-1234")); // not the .html one
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("特許願"));
        QCOMPARE(record.field(QStringLiteral("出願日")), QStringLiteral("2003/03/10"));
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("特願2003-123456"));
        QCOMPARE(reader.specificationPath(), folder + QStringLiteral("/明細書.htm"));
        QVERIFY(reader.receiptPath().endsWith(QStringLiteral("受領書2003年03月10日10時15分30秒.HTM")));
    }

    void laterDocumentOfAKindOverwritesTheEarlier()
    {
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), "a.htm", {"【書類名】特許願", "【整理番号】A-1", "【発明の名称】甲"}).isEmpty());
        QVERIFY(!ShiftJisDocument::write(dir.path(), "B.htm", {"【書類名】特許願", "【整理番号】B-2"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        QVERIFY(reader.readFolder(dir.path(), record, &error));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("B-2"));
        QCOMPARE(record.field(QStringLiteral("発明の名称")), QStringLiteral("甲"));
        QCOMPARE(record.field(QStringLiteral("リンク先")), dir.filePath(QStringLiteral("B.htm")));
    }

    void folderWithoutDocumentsReadsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), "memo.txt", {"【書類名】特許願"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        QVERIFY(reader.readFolder(dir.path(), record, &error));
        QVERIFY(record.filledColumns().isEmpty());
        QVERIFY(record.messages().isEmpty());
    }

    void missingFolderFails()
    {
        DocumentBatchReader reader;
        ImportedRecord record;
        QString error;
        QVERIFY(!reader.readFolder(QStringLiteral("/nonexistent/folder"), record, &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/folder")));
    }

    void failureEndsTheBatchAndKeepsWhatWasFilled()
    {
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        const QStringList paths{fixture(QStringLiteral("patent_br.htm")), QStringLiteral("/nonexistent/明細書.htm"),
                                fixture(QStringLiteral("utility.txt"))};
        QVERIFY(!reader.readPaths(paths, record, &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/明細書.htm")));
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("特許願"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("P-1234"));
    }

    void chosenFileIsReadWhateverItsExtension()
    {
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        QVERIFY(reader.readChosenFile(fixture(QStringLiteral("utility.txt")), record, &error));
        QVERIFY(reader.readChosenFile(fixture(QStringLiteral("受領書_itemised.txt")), record, &error));
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("実用新案登録願"));
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("実願2019-001234"));
        QCOMPARE(record.lawKind(), 2);
    }

    void droppedFileThatIsNoDocumentIsPassedOver()
    {
        DocumentBatchReader reader;
        ImportedRecord record(1);
        QString error;
        QVERIFY(reader.readDroppedFile(fixture(QStringLiteral("utility.txt")), record, &error));
        QVERIFY(record.filledColumns().isEmpty());
        QVERIFY(reader.specificationPath().isEmpty());
        QVERIFY(reader.readDroppedFile(fixture(QStringLiteral("受領書_tabular.htm")), record, &error));
        QCOMPARE(record.filledColumns(), (QStringList{"出願日", "出願番号"}));
    }

    void collectedFolderSetsTheLastPathOfEachKindAndReadsNothing()
    {
        QTemporaryDir dir;
        for (const QString &name : {"受領書1.htm", "明細書a.htm", "受領書2.HTM", "明細書B.htm", "明細書c.html"})
            QVERIFY(!ShiftJisDocument::write(dir.path(), name, {"【書類名】特許願"}).isEmpty());
        DocumentBatchReader reader;
        QString error;
        QVERIFY(reader.collectFolder(dir.path(), &error));
        QCOMPARE(reader.receiptPath(), dir.filePath(QStringLiteral("受領書2.HTM")));
        QCOMPARE(reader.specificationPath(), dir.filePath(QStringLiteral("明細書B.htm")));
        reader.clearPaths();
        QVERIFY(reader.receiptPath().isEmpty() && reader.specificationPath().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDocumentBatchReader)
#include "tst_DocumentBatchReader.moc"
