#include "common/JapaneseText.h"

#include <QtTest>

class TestJapaneseText : public QObject
{
    Q_OBJECT

private slots:
    void fullWidthToAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");
        QTest::newRow("digits and ideographic space") << "２０２４年　１月" << "2024年 1月";
        QTest::newRow("first and last of the block") << "！～" << "!~";
        QTest::newRow("letters and signs") << "Ｐ－１２（Ａ）" << "P-12(A)";
        QTest::newRow("beyond the block stays") << "｟｡ｱ" << "｟｡ｱ";
        QTest::newRow("ASCII and kana stay") << "P-1 とッ" << "P-1 とッ";
    }
    void fullWidthToAscii()
    {
        QFETCH(QString, text);
        QTEST(JapaneseText::fullWidthToAscii(text), "ascii");
    }
};

QTEST_GUILESS_MAIN(TestJapaneseText)
#include "tst_JapaneseText.moc"
