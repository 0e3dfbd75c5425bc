/*
 * Feeds malformed documents to SequentialFieldReader, SpecificationReader and ReceiptReader and
 * checks that they reach the end with a consistent outcome. The rows name no expected result; they
 * all have to meet the same relations between return value, error text and record. The bytes are
 * decoded once, and the three readers work on that text in turn.
 */
#include "common/JapaneseText.h"
#include "common/SequentialFieldReader.h"
#include "importing/ImportedRecord.h"
#include "importing/ReceiptReader.h"
#include "importing/SpecificationReader.h"

#include <QtTest>

// Documents that no filing software writes must still be read to their end without harm.
class TestReaderRobustness : public QObject
{
    Q_OBJECT

private slots:
    void hostileDocumentsAreReadToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray allBytes;
        for (int i = 0; i < 256; ++i)
            allBytes.append(char(i));
        QTest::newRow("empty") << QByteArray();
        // Repeating the 256 values also puts the last byte, 0xFF, in front of the first, 0x00.
        QTest::newRow("every byte value") << allBytes.repeated(4);
        QTest::newRow("lone 【") << JapaneseText::encodeCp932(QStringLiteral("【"));
        QTest::newRow("【 at the very end after a marker") << JapaneseText::encodeCp932(QStringLiteral("【書類名】特許願\r\n【"));
        QTest::newRow("unmatched quote") << JapaneseText::encodeCp932(QStringLiteral("\"【書類名】特許願\r\n【請求項１】"));
        QTest::newRow("invalid Shift_JIS lead and trail bytes") << QByteArray("\x81\x20\xff\xfe\x80\xa0\xfd\x81", 8);
        QTest::newRow("only line ends and commas") << QByteArray("\r\n,\n\r,,,\r\r\n");
        QTest::newRow("markers without values at the end")
            << JapaneseText::encodeCp932(QStringLiteral("【書類名】特許願\r\n【先の出願に基づく優先権主張】\r\n【特記事項】４４条"));
        QTest::newRow("one long line of brackets") << JapaneseText::encodeCp932(QStringLiteral("【】").repeated(200000));
        QTest::newRow("receipt header with nothing after it") << JapaneseText::encodeCp932(QStringLiteral("項番提出日"));
        QTest::newRow("short date pieces at the end") << JapaneseText::encodeCp932(QStringLiteral("項番提出日\n平1.1."));
    }
    void hostileDocumentsAreReadToTheEnd()
    {
        QFETCH(QByteArray, bytes);
        const QString text = JapaneseText::decodeDocument(bytes);

        SequentialFieldReader fields(text);
        qsizetype consumed = 0;
        // Counts one character for the separator after each field, though the last has none; hence
        // the 1 added to the limit. Two fields of 1 character with a separator between them take 3
        // characters of text and count as 4. A reader that gave out text twice would go over.
        while (!fields.atEnd())
            consumed += fields.next().size() + 1;
        QVERIFY(consumed <= text.size() + 1);

        ImportedRecord specification(LawKind::Patent);
        QString error;
        const bool specificationRead = SpecificationReader::readText(text, QStringLiteral("x.htm"), specification, &error);
        // Either outcome is accepted, but the button must agree with it: on after a finished read,
        // off after a failed one. The link is expected in both cases.
        QCOMPARE(specificationRead, specification.examinationButtonEnabled());
        QCOMPARE(specification.field(QStringLiteral("リンク先")), QStringLiteral("x.htm"));

        ImportedRecord receipt(LawKind::Patent);
        const bool receiptRead = ReceiptReader::readText(text, receipt, &error);
        QCOMPARE(receiptRead, receipt.examinationButtonEnabled());
        QVERIFY(receiptRead || !error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReaderRobustness)
#include "tst_ReaderRobustness.moc"
