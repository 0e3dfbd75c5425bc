#include "law/LawKind.h"

#include <QTest>

// The three readings of a text as a law: its exact name (the command line's LAW), its first two
// characters (a document's 【書類名】) and the 四法 box's text (which falls back to a patent).
class tst_LawKind : public QObject
{
    Q_OBJECT

private slots:
    void ofText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("named"); // 0: none
        QTest::addColumn<int>("prefix"); // 0: none
        QTest::addColumn<int>("kind");
        QTest::newRow("特許") << "特許" << 1 << 1 << 1;
        QTest::newRow("実用新案") << "実用新案" << 2 << 2 << 2;
        QTest::newRow("意匠") << "意匠" << 3 << 3 << 3;
        QTest::newRow("商標") << "商標" << 4 << 4 << 4;
        QTest::newRow("特許願") << "特許願" << 0 << 1 << 1;
        QTest::newRow("実用新案登録願") << "実用新案登録願" << 0 << 2 << 2;
        QTest::newRow("意匠登録願") << "意匠登録願" << 0 << 3 << 3;
        QTest::newRow("商標登録願") << "商標登録願" << 0 << 4 << 4;
        QTest::newRow("実用") << "実用" << 0 << 2 << 2;
        QTest::newRow("外国商標登録") << "外国商標登録" << 0 << 0 << 4;
        QTest::newRow("外国特許") << "外国特許" << 0 << 0 << 1;
        QTest::newRow("empty") << "" << 0 << 0 << 1;
    }
    void ofText()
    {
        QFETCH(QString, text);
        QFETCH(int, named);
        QFETCH(int, prefix);
        QFETCH(int, kind);
        QCOMPARE(int(lawNamed(text).value_or(LawKind::Undetermined)), named);
        QCOMPARE(int(lawKindOfPrefix(text).value_or(LawKind::Undetermined)), prefix);
        QCOMPARE(lawKindOf(text), LawKind(kind));
    }
};

QTEST_APPLESS_MAIN(tst_LawKind)
#include "tst_LawKind.moc"
