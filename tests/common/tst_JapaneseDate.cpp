#include "common/JapaneseDate.h"
#include "common/TextFound.h"

#include <QtTest>

class TestJapaneseDate : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid QDate: not a date
        QTest::newRow("entry form") << "2012/04/12" << QDate(2012, 4, 12);
        QTest::newRow("no zeros") << "2001/10/1" << QDate(2001, 10, 1);
        QTest::newRow("iso") << "2012-04-12" << QDate(2012, 4, 12);
        QTest::newRow("full-width digits") << "２０１２／４／１２" << QDate(2012, 4, 12);
        QTest::newRow("month 13") << "2012/13/1" << QDate();
        QTest::newRow("30 February") << "2026/2/30" << QDate();
        QTest::newRow("29 February leap") << "2024/2/29" << QDate(2024, 2, 29);
        QTest::newRow("29 February common") << "2023/2/29" << QDate();
        QTest::newRow("two-digit year") << "12/4/12" << QDate();
        QTest::newRow("mixed separators") << "2012/4-12" << QDate();
        QTest::newRow("words") << "abc" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("reiwa padded") << "令和　8年　5月　12日" << QDate(2026, 5, 12);
        QTest::newRow("heisei full-width") << "平成１５年　３月１０日" << QDate(2003, 3, 10);
        QTest::newRow("heisei ascii spaces") << "平成14年 4月 1日" << QDate(2002, 4, 1);
        QTest::newRow("heisei gannen") << "平成元年1月8日" << QDate(1989, 1, 8);
        QTest::newRow("showa") << "昭和64年1月7日" << QDate(1989, 1, 7);
        QTest::newRow("taisho") << "大正15年12月24日" << QDate(1926, 12, 24);
        QTest::newRow("meiji") << "明治45年7月29日" << QDate(1912, 7, 29);
        QTest::newRow("gregorian kanji") << "2020年 3月 1日" << QDate(2020, 3, 1);
        QTest::newRow("short heisei") << "平15.03.10" << QDate(2003, 3, 10);
        QTest::newRow("short unpadded") << "平19.4.5" << QDate(2007, 4, 5);
        QTest::newRow("short reiwa") << "令5.3.10" << QDate(2023, 3, 10);
        QTest::newRow("era invalid day") << "令和5年2月30日" << QDate();
        QTest::newRow("era year 0") << "令和0年1月1日" << QDate();
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const auto parsed = JapaneseDate::parse(text);
        QCOMPARE(parsed.has_value(), date.isValid());
        if (date.isValid())
            QCOMPARE(*parsed, date);
    }

    void writesEveryForm()
    {
        const QDate d(2012, 4, 12);
        QCOMPARE(JapaneseDate::written(d), QStringLiteral("2012/4/12"));
        QCOMPARE(JapaneseDate::converted(QDate(2001, 10, 1)), QStringLiteral("2001/10/01"));
        QCOMPARE(JapaneseDate::label(d), QStringLiteral("2012/4/12(木)"));
        QCOMPARE(JapaneseDate::label(QDate(2014, 4, 12)), QStringLiteral("2014/4/12(土)"));
        QCOMPARE(JapaneseDate::label(QDate(2026, 12, 13)), QStringLiteral("2026/12/13(日)"));
        QCOMPARE(JapaneseDate::sqlLiteral(d), QStringLiteral("#2012/4/12#"));
        QCOMPARE(JapaneseDate::iso(d), QStringLiteral("2012-04-12"));
    }

    void textFound_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("position");
        QTest::newRow("first") << "【書類名】特許願" << "特許" << 1 << 6;
        QTest::newRow("absent") << "abc" << "d" << 1 << 0;
        QTest::newRow("case-sensitive") << "ABC" << "b" << 1 << 0;
        QTest::newRow("from start") << "abab" << "ab" << 2 << 3;
        QTest::newRow("start past end") << "ab" << "b" << 9 << 0;
    }
    void textFound()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(int, start);
        QFETCH(int, position);
        QCOMPARE(Text_found(haystack, needle, start), position);
    }
};

QTEST_GUILESS_MAIN(TestJapaneseDate)
#include "tst_JapaneseDate.moc"
