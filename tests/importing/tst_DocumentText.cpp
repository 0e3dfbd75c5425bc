/*
 * Checks the text layer that the specification and receipt readers stand on: loading a file as
 * decoded text, with its refusals and warnings, cutting the value out of a 【marker】 field and
 * narrowing full-width characters. The documents to be refused are made once, before the other
 * tests, and become the rows of a later one. Those files also go through both readers, to show
 * that a refusal stops them before a field is filled.
 */
#include "RefusedDocuments.h"
#include "ShiftJisDocument.h"

#include "importing/DocumentText.h"
#include "importing/ImportedRecord.h"
#include "importing/ReceiptReader.h"
#include "importing/SpecificationReader.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDocumentText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled by initTestCase, which Qt Test runs before the other slots and their data functions.
    // The paths point into m_dir, so the files last as long as the test object.
    QList<RefusedDocuments::Case> m_refused;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_refused = RefusedDocuments::make(m_dir.path());
        // An empty list would leave refusesWhatIsNoDocument without a case to check.
        QVERIFY(!m_refused.isEmpty());
    }

    // The value begins after the first 】, so anything before it, such as <TD>, goes too; without a
    // 】 the result is empty. Ideographic spaces at the start are dropped, but an ASCII space ends
    // that and stays. Tags are taken off the end one by one: X-1</TD></TR> loses both, while
    // A<B>C<BR> loses <BR>, then ends in C, and so keeps <B>.
    void markerValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("ideographic padding and <BR>") << "【整理番号】　　　P-1234<BR>" << "P-1234";
        QTest::newRow("no padding") << "【書類名】特許願" << "特許願";
        QTest::newRow("indented sub-item") << "　【氏名】　　特許　太郎" << "特許　太郎";
        QTest::newRow("ASCII space after padding stays") << "【発明の名称】　 装置" << " 装置";
        QTest::newRow("five-character tag removed whole") << "<TD>【国際特許分類】H01L 21/00</TD>" << "H01L 21/00";
        QTest::newRow("several closing tags") << "【整理番号】X-1</TD></TR>" << "X-1";
        QTest::newRow("lower-case tag") << "【整理番号】P-1<br>" << "P-1";
        QTest::newRow("tag inside the value stays") << "【発明の名称】A<B>C<BR>" << "A<B>C";
        QTest::newRow("'>' without '<' is no tag") << "【発明の名称】A->B" << "A->B";
        QTest::newRow("value that is only a tag") << "【代理人】<BR>" << "";
        QTest::newRow("only ideographic spaces") << "【氏名】　　　" << "";
        QTest::newRow("no closing bracket") << "【整理番号 P-1" << "";
        QTest::newRow("first bracket decides") << "【書類名】【整理番号】X" << "【整理番号】X";
        QTest::newRow("lone closing bracket") << "】" << "";
    }
    void markerValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QCOMPARE(DocumentText::Marker_value(field), value);
    }

    // The result can be longer than the input, as a voiced sound becomes a letter and a separate
    // mark: the 5 characters of ガヴー・ヲ turn into 7. Characters without a half-width form, such as
    // ヶ, and hiragana and kanji pass through unchanged.
    void halfWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("narrow");
        QTest::newRow("full-width ASCII") << "Ｐ１２３－０４" << "P123-04";
        QTest::newRow("ideographic space") << "Ａ　Ｂ" << "A B";
        QTest::newRow("plain katakana") << "パテント" << "ﾊﾟﾃﾝﾄ";
        QTest::newRow("voiced, long vowel, middle dot") << "ガヴー・ヲ" << "ｶﾞｳﾞｰ･ｦ";
        QTest::newRow("small katakana") << "ァッョ" << "ｧｯｮ";
        QTest::newRow("no half-width form stays") << "ヶヵヮ" << "ヶヵヮ";
        QTest::newRow("kanji and hiragana stay") << "特許ひらがな" << "特許ひらがな";
        QTest::newRow("already narrow") << "P-1234" << "P-1234";
    }
    void halfWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, narrow);
        QCOMPARE(DocumentText::halfWidth(text), narrow);
    }

    void readFailsOnMissingFileAndFolder()
    {
        QTemporaryDir dir;
        ImportedRecord record;
        QString text;
        QString error;
        QVERIFY(!DocumentText::read(dir.filePath(QStringLiteral("none.htm")), record, &text, &error));
        QVERIFY(error.contains(QStringLiteral("none.htm")));
        // Without this the text left by the first failure would satisfy the check after the
        // second.
        error.clear();
        QVERIFY(!DocumentText::read(dir.path(), record, &text, &error));
        QVERIFY(!error.isEmpty());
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

        ImportedRecord record;
        QString text;
        QString error;
        QVERIFY(!DocumentText::read(path, record, &text, &error));
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
        // A refusal leaves the caller's text empty, so no part of the document gets through.
        QVERIFY(text.isEmpty());
        // The import shows the refusal.
        QCOMPARE(record.messages().size(), 1);
        const Messages::Message message = record.messages().first();
        QCOMPARE(message.text, error);
        QCOMPARE(message.title, QStringLiteral("読み込みエラー"));
        QCOMPARE(message.icon, Messages::Icon::Warning);

        // Both readers stop there, with nothing filled.
        ImportedRecord specification(LawKind::Patent);
        QVERIFY(!SpecificationReader::Extraction_from_meisai(path, specification, &error));
        QVERIFY(specification.filledColumns().isEmpty());
        // One message, not two: the reader passes the refusal on without adding a warning of its
        // own. The new record for each reader keeps the counts apart.
        QCOMPARE(specification.messages().size(), 1);
        ImportedRecord receipt(LawKind::Patent);
        QVERIFY(!ReceiptReader::Extraction_from_jyuryo(path, receipt, &error));
        QVERIFY(receipt.filledColumns().isEmpty());
        QCOMPARE(receipt.messages().size(), 1);
    }

    // The limit itself still counts as allowed: a file of exactly maxBytes is read. The sizes of
    // text and file can be compared because each byte here gives one character; double-byte
    // characters would make the text shorter.
    void fileOfTheLimitIsRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("limit.htm"));
        QVERIFY(RefusedDocuments::sparseFile(path, DocumentText::maxBytes));
        ImportedRecord record;
        QString text;
        QString error;
        QVERIFY2(DocumentText::read(path, record, &text, &error), qPrintable(error));
        QCOMPARE(text.size(), DocumentText::maxBytes);
        // m_dir lasts until the end of the run, so the file is removed here instead of staying for
        // the other tests.
        QVERIFY(QFile::remove(path));
    }

    // The bad bytes stand after 装 and, but for the cut-off file, before 置, which shows that
    // decoding picks up again at the right place. A lead byte before a space is replaced alone and
    // the space stays, whereas the unassigned pair 85 40 gives one U+FFFD for its two bytes.
    void undecodableBytesAreShownAndReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        const QByteArray before = JapaneseText::encodeCp932(QStringLiteral("【発明の名称】　装"));
        const QByteArray after = JapaneseText::encodeCp932(QStringLiteral("置\r\n"));
        QTest::newRow("byte that is no character") << before + "\xFF" + after << QStringLiteral("【発明の名称】　装\uFFFD置\r\n");
        QTest::newRow("lead byte without its trail byte") << before + "\x81 " + after << QStringLiteral("【発明の名称】　装\uFFFD 置\r\n");
        QTest::newRow("unassigned double byte") << before + "\x85\x40" + after << QStringLiteral("【発明の名称】　装\uFFFD置\r\n");
        QTest::newRow("file cut off inside a character") << before + "\x92" << QStringLiteral("【発明の名称】　装\uFFFD");
    }
    void undecodableBytesAreShownAndReported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QTemporaryDir dir;
        const QString path = ShiftJisDocument::writeBytes(dir.path(), QStringLiteral("明細書.htm"), bytes);
        QVERIFY(!path.isEmpty());
        ImportedRecord record;
        QString text;
        QString error;
        // Damaged characters are no ground for refusal: the read succeeds with the marks in the
        // text, and a single warning names the file.
        QVERIFY2(DocumentText::read(path, record, &text, &error), qPrintable(error));
        QCOMPARE(text, decoded);
        QCOMPARE(record.messages().size(), 1);
        QVERIFY(record.messages().first().text.contains(path));
        QCOMPARE(record.messages().first().icon, Messages::Icon::Warning);
    }

    void soundDocumentGivesNoWarning()
    {
        ImportedRecord record;
        QString text;
        QString error;
        QVERIFY(DocumentText::read(QStringLiteral(HARVELON_FIXTURES "/importing/patent_br.htm"), record, &text, &error));
        // Makes sure that the document was really decoded, since an empty text would also come
        // without warnings.
        QVERIFY(text.contains(QStringLiteral("【書類名】")));
        QVERIFY(record.messages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_DocumentText.moc"
