#include "ShiftJisDocument.h"

#include "importing/DocumentBatchReader.h"
#include "importing/ImportedRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

using Kind = DocumentBatchReader::DocumentKind;
// Lets a QVariant carry the enum, as the test table's kind column needs. The macro has to stand
// outside any namespace.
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
    // By these rows the extension must be .htm or .HTM, in one case throughout, so .Htm, .html and
    // .txt are turned down. After that the start of the name decides: 受領書 there makes a receipt,
    // while 写_受領書.htm, with the word further on, is a specification.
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
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY2(reader.readFolder(folder, record, &error), qPrintable(error));
        QCOMPARE(record.field(QStringLiteral("リンク先")), folder + QStringLiteral("/明細書.htm"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("P-1234")); // not the .html one
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("特許願"));
        QCOMPARE(record.field(QStringLiteral("出願日")), QStringLiteral("2003/03/10"));
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("特願2003-123456"));
    }

    // Two rules in one: files are taken in an order that ignores case, and overwriting goes field
    // by field. By character code B (66) would come before a (97) and A-1 would win; ignoring
    // case, a.htm is read first and B-2 replaces A-1. B.htm has no 発明の名称, so 甲 from a.htm stays.
    void laterDocumentOfAKindOverwritesTheEarlier()
    {
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), "a.htm", {"【書類名】特許願", "【整理番号】A-1", "【発明の名称】甲"}).isEmpty());
        QVERIFY(!ShiftJisDocument::write(dir.path(), "B.htm", {"【書類名】特許願", "【整理番号】B-2"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(reader.readFolder(dir.path(), record, &error));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("B-2"));
        QCOMPARE(record.field(QStringLiteral("発明の名称")), QStringLiteral("甲"));
        QCOMPARE(record.field(QStringLiteral("リンク先")), dir.filePath(QStringLiteral("B.htm")));
    }

    void folderWithoutDocumentsReadsNothing()
    {
        QTemporaryDir dir;
        // Holds a valid specification line, so it is the name alone that keeps it from being read.
        QVERIFY(!ShiftJisDocument::write(dir.path(), "memo.txt", {"【書類名】特許願"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        // A folder with nothing to import is a success without warnings here. readDropped differs:
        // it warns of the missing receipt and specification.
        QVERIFY(reader.readFolder(dir.path(), record, &error));
        QVERIFY(record.filledColumns().isEmpty());
        QVERIFY(record.messages().isEmpty());
    }

    void missingFolderFails()
    {
        DocumentBatchReader reader;
        ImportedRecord record;
        QString error;
        // A folder that does not exist is a failure, unlike one without documents, and the error
        // has to name it.
        QVERIFY(!reader.readFolder(QStringLiteral("/nonexistent/folder"), record, &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/folder")));
    }

    void failureEndsTheBatchAndKeepsWhatWasFilled()
    {
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        // The third path tells whether the batch really ended. Had utility.txt been read after the
        // failure, the law would be 実用新案登録願 instead of 特許願.
        const QStringList paths{fixture(QStringLiteral("patent_br.htm")), QStringLiteral("/nonexistent/明細書.htm"),
                                fixture(QStringLiteral("utility.txt"))};
        QVERIFY(!reader.readPaths(paths, record, &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/明細書.htm")));
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("特許願"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("P-1234"));
    }

    // kindOf calls a .txt name not importable, but a file chosen by hand is read all the same. The
    // start of the name still picks the reader: 受領書_itemised.txt goes in as a receipt and supplies
    // the number, while utility.txt goes in as a specification and moves the record from Patent to
    // UtilityModel.
    void chosenFileIsReadWhateverItsExtension()
    {
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(reader.readChosenFile(fixture(QStringLiteral("utility.txt")), record, &error));
        QVERIFY(reader.readChosenFile(fixture(QStringLiteral("受領書_itemised.txt")), record, &error));
        QCOMPARE(record.field(QStringLiteral("四法")), QStringLiteral("実用新案登録願"));
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("実願2019-001234"));
        QCOMPARE(record.lawKind(), LawKind::UtilityModel);
    }

    void droppedFileThatIsNoDocumentIsPassedOver()
    {
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(reader.readDroppedFile(fixture(QStringLiteral("utility.txt")), record, &error));
        QVERIFY(record.filledColumns().isEmpty());
        QVERIFY(reader.readDroppedFile(fixture(QStringLiteral("受領書_tabular.htm")), record, &error));
        QCOMPARE(record.filledColumns(), (QStringList{"出願日", "出願番号"}));
    }

    void droppedFolderReadsItsLastReceiptAndLastSpecification()
    {
        QTemporaryDir dir;
        for (const QString name : {"明細書a.htm", "明細書B.htm", "明細書c.html"})
            QVERIFY(!ShiftJisDocument::write(dir.path(), name, {"【書類名】特許願", "【整理番号】" + name}).isEmpty());
        QVERIFY(!ShiftJisDocument::write(dir.path(), "受領書1.htm", {"項番　1", "特願2019-000001"}).isEmpty());
        QVERIFY(!ShiftJisDocument::write(dir.path(), "受領書2.HTM", {"項番　1", "特願2019-000002"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(reader.readDropped({dir.path()}, record, &error));
        // Only the last receipt and the last specification document are read.
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("特願2019-000002"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("明細書B.htm"));
        QCOMPARE(record.field(QStringLiteral("リンク先")), dir.filePath(QStringLiteral("明細書B.htm")));
    }

    // A drop as the main window takes it: items in order, the paths cleared once for all of
    // them, the warnings in the order they arise, the first failure ends it.
    void readsADrop_data()
    {
        QTest::addColumn<QStringList>("items");
        // The expected return value of readDropped; the last three columns are checked whether it
        // is true or false.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("docketNumber");
        QTest::addColumn<QString>("applicationNumber");

        QTest::newRow("folder with both") << QStringList{"both"} << true << QStringList{} << "B-1" << "特願2003-123456";
        QTest::newRow("folder without receipt") << QStringList{"specification only"} << true
                                                << QStringList{"受領書がありません"} << "S-1" << "";
        // The receipt lists R-1 as docket number, yet the expected one is empty: a receipt
        // supplies the date and the application number.
        QTest::newRow("folder without specification") << QStringList{"receipt only"} << true
                                                      << QStringList{"明細書がありません"} << "" << "特願2020-000002";
        QTest::newRow("folder without documents warns twice, receipt first")
            << QStringList{"none"} << true << QStringList{"受領書がありません", "明細書がありません"} << "" << "";
        // The second folder brings no files, but the paths found in the first are still set.
        // Nothing counts as missing, so there is no warning, and reading the same files again
        // gives the same values.
        QTest::newRow("later folder without documents reads the earlier ones again, silently")
            << QStringList{"both", "none"} << true << QStringList{} << "B-1" << "特願2003-123456";
        QTest::newRow("dropped files by kind, other files passed over")
            << QStringList{"loose/memo.txt", "loose/明細書.htm", "loose/受領書.htm"} << true << QStringList{} << "L-1"
            << "特願2019-000009";
        // The order of the items matters. The loose receipt is remembered before the folder is
        // looked at, so the folder's lack of one gives no warning.
        QTest::newRow("a dropped receipt stands in for a folder's missing one")
            << QStringList{"loose/受領書.htm", "specification only"} << true << QStringList{} << "S-1" << "特願2019-000009";
        // In a folder the receipt is read before the specification. Its date fails, so neither X-1
        // from the same folder nor S-1 from the next one reaches the record.
        QTest::newRow("reader failure ends the drop before the folder's specification")
            << QStringList{"bad receipt", "specification only"} << false << QStringList{} << "" << "";
        // The first folder is finished when the second fails, so its warning and S-1 stay in the
        // record; a failure undoes nothing.
        QTest::newRow("failure after a warning keeps the warning")
            << QStringList{"specification only", "bad receipt"} << false << QStringList{"受領書がありません"} << "S-1" << "";
    }
    void readsADrop()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, read);
        QFETCH(QStringList, messages);
        QFETCH(QString, docketNumber);
        QFETCH(QString, applicationNumber);

        QTemporaryDir dir;
        const QString tabularHeader = QStringLiteral("項番　書類名　整理番号　受付番号　提出日　出願番号通知<BR>");
        // The whole set is written anew for each row, and the row's items pick from it. The
        // failing receipt has the date 平15.13.40, with month 13 and day 40, which cannot be
        // converted. The hash has no fixed order, which does no harm as the files do not depend on
        // each other.
        const QHash<QString, QStringList> documents{
            {"both/受領書1.htm", {tabularHeader, "1　特許願　B-1　50300012345　平15.03.10　特願2003-123456<BR>"}},
            {"both/明細書.htm", {"【書類名】特許願", "【整理番号】B-1"}},
            {"specification only/明細書.htm", {"【書類名】特許願", "【整理番号】S-1"}},
            {"receipt only/受領書.htm", {tabularHeader, "1　特許願　R-1　50300012345　令2.1.6　特願2020-000002<BR>"}},
            {"none/memo.txt", {"【書類名】特許願", "【整理番号】N-1"}},
            {"bad receipt/受領書.htm", {tabularHeader, "1　特許願　X-1　50300012345　平15.13.40　特願2003-000001<BR>"}},
            {"bad receipt/明細書.htm", {"【書類名】特許願", "【整理番号】X-1"}},
            {"loose/memo.txt", {"【書類名】特許願", "【整理番号】M-1"}},
            {"loose/明細書.htm", {"【書類名】特許願", "【整理番号】L-1"}},
            {"loose/受領書.htm", {"項番　1", "特願2019-000009"}},
        };
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            const QFileInfo file(dir.filePath(it.key()));
            // ShiftJisDocument::write creates the file but not its folder, so the folder must
            // exist first.
            QVERIFY(QDir().mkpath(file.path()));
            QVERIFY(!ShiftJisDocument::write(file.path(), file.fileName(), it.value()).isEmpty());
        }
        QStringList paths;
        for (const QString &item : items)
            paths.append(dir.filePath(item));

        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QCOMPARE(reader.readDropped(paths, record, &error), read);
        // Ties the error text to the result: it must be empty after a success and filled after a
        // failure.
        QCOMPARE(error.isEmpty(), read);
        QStringList shown;
        for (const Messages::Message &message : record.messages()) {
            shown.append(message.text);
            QCOMPARE(message.title, QStringLiteral("読み込みエラー"));
            QCOMPARE(message.icon, Messages::Icon::Warning);
        }
        // Compares the order of the warnings too, so the receipt's has to come before the
        // specification's.
        QCOMPARE(shown, messages);
        QCOMPARE(record.field(QStringLiteral("整理番号")), docketNumber);
        QCOMPARE(record.field(QStringLiteral("出願番号")), applicationNumber);
    }

    // One reader takes two drops with a new record for each. If the second drop kept the paths of
    // the first, the fixture files would be read again without a warning, as happens within a
    // single drop. The two warnings and the empty record show that it starts afresh.
    void dropClearsThePathsOfTheDropBefore()
    {
        DocumentBatchReader reader;
        ImportedRecord first(LawKind::Patent);
        QString error;
        QVERIFY(reader.readDropped({fixture(QStringLiteral("folder"))}, first, &error));
        QVERIFY(first.messages().isEmpty());
        QTemporaryDir empty;
        ImportedRecord second(LawKind::Patent);
        QVERIFY(reader.readDropped({empty.path()}, second, &error));
        QCOMPARE(second.messages().size(), 2);
        QVERIFY(second.filledColumns().isEmpty());
    }

    // The folder is judged on its own, before the next path is looked at. It therefore warns of a
    // missing receipt although one follows, and that file then supplies the application number in
    // spite of its .txt extension.
    void commandLinePathsReadAFolderAsADropAndAFileWhateverItsName()
    {
        QTemporaryDir dir;
        QVERIFY(!ShiftJisDocument::write(dir.path(), "明細書.htm", {"【書類名】特許願", "【整理番号】C-1"}).isEmpty());
        DocumentBatchReader reader;
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY(reader.readPaths({dir.path(), fixture(QStringLiteral("受領書_itemised.txt"))}, record, &error));
        QCOMPARE(record.messages().size(), 1);
        QCOMPARE(record.messages().first().text, QStringLiteral("受領書がありません"));
        QCOMPARE(record.field(QStringLiteral("整理番号")), QStringLiteral("C-1"));
        QCOMPARE(record.field(QStringLiteral("出願番号")), QStringLiteral("実願2019-001234"));
    }
};

QTEST_GUILESS_MAIN(TestDocumentBatchReader)
#include "tst_DocumentBatchReader.moc"
