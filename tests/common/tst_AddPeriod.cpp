#include "common/AddPeriod.h"

#include <QtTest>

class TestAddPeriod : public QObject
{
    Q_OBJECT

private slots:
    void addsPeriods_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDate>("expected"); // invalid: no date

        QTest::newRow("month into leap February") << QDate(2024, 1, 31) << 1 << "月" << QDate(2024, 2, 29);
        QTest::newRow("month into common February") << QDate(2023, 1, 31) << 1 << "月" << QDate(2023, 2, 28);
        QTest::newRow("month back to February") << QDate(2024, 3, 31) << -1 << "月" << QDate(2024, 2, 29);
        QTest::newRow("months across the year") << QDate(2024, 11, 30) << 3 << "月" << QDate(2025, 2, 28);
        QTest::newRow("PCT thirty months") << QDate(2023, 8, 31) << 30 << "月" << QDate(2026, 2, 28);
        QTest::newRow("two weeks") << QDate(2024, 2, 20) << 2 << "週" << QDate(2024, 3, 5);
        QTest::newRow("weeks back") << QDate(2024, 1, 3) << -1 << "週" << QDate(2023, 12, 27);
        QTest::newRow("days over leap day") << QDate(2024, 2, 1) << 60 << "日" << QDate(2024, 4, 1);
        QTest::newRow("days back") << QDate(2024, 3, 1) << -1 << "日" << QDate(2024, 2, 29);
        QTest::newRow("zero") << QDate(2024, 3, 1) << 0 << "年" << QDate(2024, 3, 1);
        QTest::newRow("leap day plus a year") << QDate(2024, 2, 29) << 1 << "年" << QDate(2025, 2, 28);
        QTest::newRow("leap day plus four years") << QDate(2024, 2, 29) << 4 << "年" << QDate(2028, 2, 29);
        QTest::newRow("leap day minus a year") << QDate(2024, 2, 29) << -1 << "年" << QDate(2023, 2, 28);
        QTest::newRow("unit that is no period") << QDate(2024, 1, 1) << 1 << "か月" << QDate();
        QTest::newRow("empty unit") << QDate(2024, 1, 1) << 1 << "" << QDate();
        QTest::newRow("unit with a space") << QDate(2024, 1, 1) << 1 << "日 " << QDate();
        QTest::newRow("invalid start") << QDate() << 1 << "日" << QDate();
        QTest::newRow("beyond year 9999") << QDate(9999, 12, 31) << 1 << "日" << QDate();
        QTest::newRow("before year 1") << QDate(1, 1, 1) << -1 << "年" << QDate();
    }

    void addsPeriods()
    {
        QFETCH(QDate, start);
        QFETCH(int, count);
        QFETCH(QString, unit);
        QFETCH(QDate, expected);
        const std::optional<QDate> result = Add_period(start, count, unit);
        QCOMPARE(result.has_value(), expected.isValid());
        if (result)
            QCOMPARE(*result, expected);
    }

    void readsTypedCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isCount");
        QTest::addColumn<int>("count");

        QTest::newRow("plain") << "30" << true << 30;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("full-width with spaces") << "　－１５ " << true << -15;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void readsTypedCounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, isCount);
        QFETCH(int, count);
        const std::optional<int> result = periodCount(text);
        QCOMPARE(result.has_value(), isCount);
        if (result)
            QCOMPARE(*result, count);
    }
};

QTEST_GUILESS_MAIN(TestAddPeriod)
#include "tst_AddPeriod.moc"
