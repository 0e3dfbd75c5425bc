/*
 * Checks that ReceiptReader takes a filing date and an application number, and nothing more, out
 * of a receipt and into an ImportedRecord. The table-driven cases write their lines to a temporary
 * Shift-JIS document and read it back; the fixture cases read stored files. Both compare through
 * two helpers that turn an unfilled column into "(unchanged)", so one string comparison covers a
 * value that was read as well as a column left alone. The last group feeds dates that cannot be
 * converted and checks what the record holds after the failure.
 */
#include "ShiftJisDocument.h"

#include "importing/ImportedRecord.h"
#include "importing/ReceiptReader.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHeader = QStringLiteral(
    "<TR><TD>項番</TD><TD>書類名</TD><TD>整理番号</TD><TD>受付番号</TD><TD>提出日</TD><TD>出願番号通知</TD></TR>");
// The same six titles without table tags, parted by ideographic spaces. Rows named "tabular" use
// it too, so there the word means a title line with data lines below it, not HTML cells.
const QString kPlainHeader = QStringLiteral("項番　書類名　整理番号　受付番号　提出日　出願番号通知<BR>");

// Asks filledColumns() first, so a column the reader did not set is told apart from one it set to
// an empty string. An empty value would come back as "" and fail against the placeholder.
QString filingDate(const ImportedRecord &record)
{
    return record.filledColumns().contains(QStringLiteral("出願日")) ? record.field(QStringLiteral("出願日")) : QStringLiteral("(unchanged)");
}

QString applicationNumber(const ImportedRecord &record)
{
    return record.filledColumns().contains(QStringLiteral("出願番号")) ? record.field(QStringLiteral("出願番号"))
                                                       : QStringLiteral("(unchanged)");
}

} // namespace

class TestReceiptReader : public QObject
{
    Q_OBJECT

private slots:
    void readsReceipts_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("number");

        // Short years count from the era: 平15 is 1988 + 15 = 2003, and in the next row 令6 is 2018
        // + 6 = 2024. The result is padded to yyyy/MM/dd.
        QTest::newRow("tabular, 平15.03.10, number followed by closing tags")
            << QStringList{"受領書<BR>", "<TABLE>", kHeader,
                           "<TR><TD>1</TD><TD>特許願</TD><TD>P-1</TD><TD>50300012345</TD><TD>平15.03.10</TD><TD>特願2003-123456</TD></TR>",
                           "</TABLE>"}
            << "2003/03/10" << "特願2003-123456";
        QTest::newRow("tabular, utility model with an access code after the number")
            << QStringList{"受領書<BR>", "<TABLE>", kHeader,
                           "<TR><TD>1</TD><TD>実用新案登録願</TD><TD>U-1</TD><TD>50600000007</TD><TD>令6.5.1</TD>"
                           "<TD>実願2024-001234</TD><TD>A1B2-C3D4</TD></TR>",
                           "</TABLE>"}
            << "2024/05/01" << "実願2024-001234";
        QTest::newRow("text, access code after the number")
            << QStringList{kPlainHeader, "1　実用新案登録願　U-2　50600000008　令6.5.2　実願2024-001235　A1B2-C3D5"}
            << "2024/05/02" << "実願2024-001235";
        // 平10 stands twice in this line, once in the date and once inside the number. The date
        // must come from 平10.4.1 and the number must keep its own era part.
        QTest::newRow("old number with an era after 願")
            << QStringList{kPlainHeader, "1　特許願　P-9　50900000001　平10.4.1　特願平10-123456<BR>"}
            << "1998/04/01" << "特願平10-123456";
        QTest::newRow("tabular, unpadded 平19.4.5 followed by a space and the number")
            << QStringList{kPlainHeader, "1　特許願　P-2　50700000001　平19.4.5 特願2007-009876<BR>"}
            << "2007/04/05" << "特願2007-009876";
        QTest::newRow("space between 願 and the number")
            << QStringList{kPlainHeader, "1　特許願　P-6　50300070123　平15.03.14　特願 2003-070123<BR>"}
            << "2003/03/14" << "特願 2003-070123";
        // The gap between 願 and the digits belongs to the number and is kept as written, but the
        // ideographic space after the digits ends it, so the access code is left out.
        QTest::newRow("ideographic spaces between 願 and the number, access code after it")
            << QStringList{kPlainHeader, "1　実用新案登録願　U-7　50600000009　令6.5.3　実願　　2024-001236　A1B2-C3D6"}
            << "2024/05/03" << "実願　　2024-001236";
        QTest::newRow("itemised, space between 願 and the number")
            << QStringList{"項番　1", "特願 2003-070124<BR>"} << "(unchanged)" << "特願 2003-070124";
        // With no digits to follow, the trailing space and the tag are dropped and the bare 特願 is
        // still stored, so the column counts as filled.
        QTest::newRow("nothing but spaces after 願")
            << QStringList{kPlainHeader, "1　特許願　P-8　50300012345　平15.03.10　特願　<BR>"}
            << "2003/03/10" << "特願";
        QTest::newRow("tabular, Reiwa 令5.3.10")
            << QStringList{kPlainHeader, "1　商標登録願　T-3　52300000001　令5.3.10　商願2023-012345<BR>"}
            << "2023/03/10" << "商願2023-012345";
        // 平 opens a name above the titles and again in the data row before the date. Neither may
        // be taken for an era, or the conversion would fail on 平田.
        QTest::newRow("tabular, 平 of a name before the date")
            << QStringList{"氏名（名称）　平田　一郎　様<BR>", kPlainHeader,
                           "1　特許願　平田特許事務所　50300012345　平15.03.10　特願2003-123456<BR>"}
            << "2003/03/10" << "特願2003-123456";
        QTest::newRow("tabular, no 願 in the data row")
            << QStringList{kPlainHeader, "1　手続補正書　P-4　50300012345　平15.03.10<BR>"} << "2003/03/10"
            << "(unchanged)";
        QTest::newRow("tabular, no short date in the data row")
            << QStringList{kPlainHeader, "1　特許願　P-5　50300012345　特願2003-123456<BR>"} << "(unchanged)"
            << "特願2003-123456";
        // Both values must come from the second table. A mix, such as the first date with the
        // second number, would fail here.
        QTest::newRow("tabular, later table replaces the earlier one")
            << QStringList{kPlainHeader, "1　特許願　平15.03.10　特願2003-000001<BR>", kPlainHeader,
                           "2　特許願　令2.1.6　特願2020-000002<BR>"}
            << "2020/01/06" << "特願2020-000002";
        QTest::newRow("tabular, header at the very end")
            << QStringList{kPlainHeader} << "(unchanged)" << "(unchanged)";
        QTest::newRow("itemised, ASCII spaces after 提出日")
            << QStringList{"受領書", "項番　1", "特願2003-123456<BR>", "提出日   平成15年 3月10日<BR>"}
            << "2003/03/10" << "特願2003-123456";
        // ASCII spaces alone leave the date unfilled and the read succeeds. An ideographic space
        // in the same place makes it fail, as dateThatCannotBeConvertedFails_data() shows.
        QTest::newRow("itemised, only spaces after 提出日")
            << QStringList{"項番　1", "特願2003-123456", "提出日    "} << "(unchanged)" << "特願2003-123456";
        // 元 counts as year 1, so 令和元年 is 2018 + 1 = 2019. The full-width １ after 項番 must be
        // accepted as well.
        QTest::newRow("itemised, era year 元 with full-width digits")
            << QStringList{"提出日 令和元年５月７日", "項番　１", "実願2019-001234"} << "2019/05/07"
            << "実願2019-001234";
        // Without 項番 neither the number nor the short date 平15.03.10 is used, although both stand
        // in the text.
        QTest::newRow("no 項番: itemised, only 提出日 is used")
            << QStringList{"受領書", "提出日 2019/5/7", "特願2019-000001", "平15.03.10"} << "2019/05/07"
            << "(unchanged)";
        QTest::newRow("empty receipt") << QStringList{} << "(unchanged)" << "(unchanged)";
    }
    void readsReceipts()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, date);
        QFETCH(QString, number);
        QTemporaryDir dir;
        const QString path = ShiftJisDocument::write(dir.path(), QStringLiteral("受領書.htm"), lines);
        // An empty path means the document could not be written; stopping here keeps that from
        // looking like a reader failure.
        QVERIFY(!path.isEmpty());
        ImportedRecord record(LawKind::Patent);
        QString error;
        QVERIFY2(ReceiptReader::Extraction_from_jyuryo(path, record, &error), qPrintable(error));
        QCOMPARE(filingDate(record), date);
        QCOMPARE(applicationNumber(record), number);
        QVERIFY(record.examinationButtonEnabled());
        // A receipt gives the filing date and number and nothing else, not even the link.
        QStringList others = record.filledColumns();
        others.removeAll(QStringLiteral("出願日"));
        others.removeAll(QStringLiteral("出願番号"));
        QCOMPARE(others, QStringList{});
    }

    void readsReceiptFixtures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("number");
        QTest::newRow("tabular HTML") << "受領書_tabular.htm" << "2003/03/10" << "特願2003-123456";
        QTest::newRow("itemised text") << "受領書_itemised.txt" << "2019/05/07" << "実願2019-001234";
    }
    void readsReceiptFixtures()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, date);
        QFETCH(QString, number);
        ImportedRecord record;
        QString error;
        // The macro is joined to the literal at compile time, so it must expand to a string
        // literal itself.
        QVERIFY2(ReceiptReader::Extraction_from_jyuryo(QStringLiteral(HARVELON_FIXTURES "/importing/") + fileName, record, &error),
                 qPrintable(error));
        QCOMPARE(filingDate(record), date);
        QCOMPARE(applicationNumber(record), number);
    }

    void dateThatCannotBeConvertedFails_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("numberFilledBefore");
        // 15.13.40 has the shape of a short date but month 13 does not exist. The number on the
        // same line stays unfilled, because the read ends at the date.
        QTest::newRow("tabular, no such day") << QStringList{kPlainHeader, "1　特許願　平15.13.40　特願2003-1<BR>"} << "(unchanged)";
        // The number stands on an earlier line than the date, so it is already in the record when
        // the conversion fails and it stays there.
        QTest::newRow("itemised, bracket after 提出日")
            << QStringList{"項番　1", "特願2003-2", "【提出日】平成15年3月10日"} << "特願2003-2";
        QTest::newRow("itemised, ideographic space only") << QStringList{"提出日　"} << "(unchanged)";
    }
    void dateThatCannotBeConvertedFails()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, numberFilledBefore);
        QTemporaryDir dir;
        const QString path = ShiftJisDocument::write(dir.path(), QStringLiteral("受領書.htm"), lines);
        ImportedRecord record;
        QString error;
        QVERIFY(!ReceiptReader::Extraction_from_jyuryo(path, record, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(filingDate(record), QStringLiteral("(unchanged)"));
        QCOMPARE(applicationNumber(record), numberFilledBefore);
        // The button state follows the result: enabled after a successful read in readsReceipts(),
        // not enabled after a failed one.
        QVERIFY(!record.examinationButtonEnabled());
    }
};

QTEST_GUILESS_MAIN(TestReceiptReader)
#include "tst_ReceiptReader.moc"
