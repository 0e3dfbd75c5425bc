#include "importing/DocumentText.h"

#include <QtTest>

class TestDocumentText : public QObject
{
    Q_OBJECT

private slots:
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
        QString text;
        QString error;
        QVERIFY(!DocumentText::read(dir.filePath(QStringLiteral("none.htm")), &text, &error));
        QVERIFY(error.contains(QStringLiteral("none.htm")));
        error.clear();
        QVERIFY(!DocumentText::read(dir.path(), &text, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_DocumentText.moc"
