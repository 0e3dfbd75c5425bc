/*
 * Checks one Japanese sort order in the three places that use it: direct comparison, precomputed
 * sort keys and ORDER BY in the database. Pairs of texts fix the rules one at a time, and a mixed
 * list is then sorted both in memory and by the database and must come out the same.
 */
#include "data/Connection.h"
#include "data/JapaneseCollation.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Pairs of texts in the order a Japanese dictionary or register gives them.
class TestJapaneseCollation : public QObject
{
    Q_OBJECT

private slots:
    void pairsInDictionaryOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // By code point 並 (U+4E26) would come before 及 (U+53CA); the JIS order puts them the other
        // way round.
        QTest::newRow("kanji in JIS order, not by code point") << "及び" << "並びに";
        QTest::newRow("kanji by reading: とく before べん") << "特許事務所" << "弁理士";
        QTest::newRow("kanji by reading: かぶ before ゆう") << "株式会社" << "有限会社";
        // The second letter decides, い before う, although each katakana has a higher code point
        // than the hiragana.
        QTest::newRow("hiragana and katakana together") << "アイ" << "あう";
        QTest::newRow("half-width katakana with the others") << "ｱｲ" << "あう";
        QTest::newRow("hiragana before katakana of the same reading") << "かな" << "カナ";
        // ん is the last of the kana and 亜 the first kanji in JIS order, so this pair sits right at
        // the border.
        QTest::newRow("kana before kanji") << "んご" << "亜鉛";
        QTest::newRow("Latin before kana") << "zebra" << "あ";
        QTest::newRow("ASCII case ignored") << "apple" << "Banana";
        QTest::newRow("ASCII case ignored, upper first") << "APPLE" << "banana";
        QTest::newRow("digits before letters") << "2024-01-05" << "A-1";
        QTest::newRow("dates in ISO form") << "2024-01-05" << "2024-01-15";
        // Digits are compared one by one and not as numbers: "1" comes before "9", so P-10
        // precedes P-9.
        QTest::newRow("docket numbers") << "P-10" << "P-9";
        QTest::newRow("docket number and a longer one") << "A-1" << "A-1-2";
        QTest::newRow("a mark between, by code point and by collation") << "A 1" << "A-1";
        QTest::newRow("docket beside Japanese") << "A-1" << "あ-1";
    }
    void pairsInDictionaryOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(JapaneseCollation::compare(first, second) < 0);
        // The reverse is checked too, since a sort needs a comparison that changes sign when its
        // arguments are swapped.
        QVERIFY(JapaneseCollation::compare(second, first) > 0);
        // The keys of a sort never contradict the comparison (equal keys leave the order to the
        // code points), on the fast way for plain ASCII too.
        QVERIFY(JapaneseCollation::sortKey(first).compare(JapaneseCollation::sortKey(second)) <= 0);
    }

    void equalWhenOnlyASCIICaseDiffers()
    {
        // Texts that differ only in ASCII case must give exactly 0, so a sort treats them as ties
        // and needs another rule for their order.
        QCOMPARE(JapaneseCollation::compare(u"Tokkyo", u"TOKKYO"), 0);
        QCOMPARE(JapaneseCollation::compare(u"特許Ab", u"特許aB"), 0);
        QVERIFY(JapaneseCollation::compare(u"ア", u"ｱ") != 0); // width is a difference
    }

    // The same order in memory and in the database's ORDER BY, equal keys in their first order.
    void rowSetAndStatementsSortAlike()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        const QStringList inserted = {"並びに", "及び", "あう", "アイ", "Banana", "apple", "APPLE", "弁理士", "特許事務所", "ｱｲ"};
        const QStringList expected = {"apple", "APPLE", "Banana", "アイ", "ｱｲ", "あう", "及び", "特許事務所", "並びに", "弁理士"};
        int id = 0;
        // The numbers run from 1 to 10 in the order of insertion, so apple gets 6 and APPLE gets
        // 7. They show later which of two equal texts came first.
        for (const QString &content : inserted)
            TestDatabase::insert(Schema::intermediate, {{"整理番号", QString::number(++id)}, {"内容", content}});

        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select 内容, 整理番号 FROM 中間処理管理"), Schema::intermediate}, &error);
        QVERIFY2(rows, qPrintable(error));
        // The statement has no ORDER BY, so the order comes from this sort alone. It has to be
        // stable for apple and APPLE to keep their places.
        rows->sort(QStringLiteral("内容"));
        QStringList sorted;
        for (int row = 0; row < rows->count(); ++row)
            sorted.append(rows->valueAt(row, 0).toString());
        QCOMPARE(sorted, expected);
        QCOMPARE(rows->valueAt(0, 1).toString(), QStringLiteral("6")); // apple was inserted before APPLE

        rows->sort(QStringLiteral("内容 Desc"));
        // Only the first row is checked, as 弁理士 has no equal and must lead when the order is
        // reversed.
        QCOMPARE(rows->valueAt(0, 0).toString(), QStringLiteral("弁理士"));

        // The number settles the tie between apple and APPLE here. It is stored as text, where
        // "10" would precede "2", but for this pair "6" and "7" still sort as inserted.
        auto ordered = RowSet::open(Connection::name,
                                    {QStringLiteral("select 内容 FROM 中間処理管理 ORDER BY 内容, 整理番号"), Schema::intermediate}, &error);
        QVERIFY2(ordered, qPrintable(error));
        QStringList fromDatabase;
        for (int row = 0; row < ordered->count(); ++row)
            fromDatabase.append(ordered->valueAt(row, 0).toString());
        QCOMPARE(fromDatabase, expected);
    }
};

QTEST_GUILESS_MAIN(TestJapaneseCollation)
#include "tst_JapaneseCollation.moc"
