#include "data/RowOrder.h"

#include <QtTest>

#include <numeric>

// The order of rows by their keys' values alone, without a database behind them.
class TestRowOrder : public QObject
{
    Q_OBJECT

    // The rows in the order the keys give them.
    static QList<int> sorted(const QVector<RowOrder::Values> &keys, qsizetype rows)
    {
        const std::optional<std::vector<qsizetype>> order = RowOrder::of(rows, keys);
        QList<int> result;
        for (qsizetype i = 0; i < rows; ++i)
            result.append(int(order ? (*order)[size_t(i)] : i));
        return result;
    }
    static RowOrder::Values valuesOf(const QVariantList &values, bool descending)
    {
        RowOrder::Values key;
        key.descending = descending;
        key.value = [values](qsizetype row) { return values[row]; };
        return key;
    }

private slots:
    void oneKey_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("expected");
        const QVariant null;
        QTest::newRow("numbers, nulls first") << QVariantList{3, 1, null, 2.5} << false << QList<int>{2, 1, 3, 0};
        QTest::newRow("numbers descending, nulls last") << QVariantList{3, 1, null, 2.5} << true << QList<int>{0, 3, 1, 2};
        QTest::newRow("equal numbers keep their order") << QVariantList{2, 1, 2, 1} << false << QList<int>{1, 3, 0, 2};
        QTest::newRow("null and empty text alike, first") << QVariantList{"Banana", "apple", null, ""} << false << QList<int>{2, 3, 1, 0};
        QTest::newRow("apple before Banana") << QVariantList{"Banana", "apple", "cherry"} << false << QList<int>{1, 0, 2};
        QTest::newRow("及び before 並びに") << QVariantList{"並びに", "及び"} << false << QList<int>{1, 0};
        QTest::newRow("case ignored, ties kept") << QVariantList{"P2", "p1", "P1"} << false << QList<int>{1, 2, 0};
        QTest::newRow("dates") << QVariantList{"2020-03-01", "2019-12-31", "2020-01-15"} << false << QList<int>{1, 2, 0};
        QTest::newRow("dates descending, empty last") << QVariantList{"2020-03-01", "", "2020-01-15"} << true << QList<int>{0, 2, 1};
        QTest::newRow("docket numbers") << QVariantList{"T-10", "T-09", "T-1"} << false << QList<int>{1, 2, 0};
        QTest::newRow("already in order") << QVariantList{null, 1, 2} << false << QList<int>{0, 1, 2};
    }
    void oneKey()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, descending);
        QFETCH(QList<int>, expected);
        QCOMPARE(sorted({valuesOf(values, descending)}, values.size()), expected);
    }

    void laterKeysBreakTies()
    {
        const QVariantList kinds{"x", "y", "x", "y", "x"};
        const QVariantList numbers{1, 2, 3, 1, 3};
        QCOMPARE(sorted({valuesOf(kinds, false), valuesOf(numbers, true)}, 5), (QList<int>{2, 4, 0, 1, 3}));
        QCOMPARE(sorted({valuesOf(kinds, true), valuesOf(numbers, false)}, 5), (QList<int>{3, 1, 0, 2, 4}));
    }

    // Enough rows that an unstable sort would mix up equal keys, of texts and of numbers.
    void equalKeysKeepTheirOrder()
    {
        QVariantList texts;
        QVariantList numbers;
        QList<int> expected;
        for (int r = 0; r < 200; ++r) {
            texts.append(r % 3 == 0 ? QStringLiteral("y") : QStringLiteral("X"));
            numbers.append(r % 3 == 0 ? 2 : 1);
        }
        for (int r = 0; r < 200; ++r) {
            if (r % 3 != 0)
                expected.append(r);
        }
        for (int r = 0; r < 200; r += 3)
            expected.append(r);
        QCOMPARE(sorted({valuesOf(texts, false)}, texts.size()), expected);
        QCOMPARE(sorted({valuesOf(numbers, false)}, numbers.size()), expected);
    }

    void inOrderGivesNoPermutation()
    {
        QVERIFY(!RowOrder::of(3, {valuesOf({1, 2, 2}, false)}));
        QVERIFY(!RowOrder::of(3, {valuesOf({"a", "B", "c"}, false), valuesOf({3, 2, 1}, false)}));
        QVERIFY(RowOrder::of(3, {valuesOf({"a", "B", "c"}, true)}));
    }

    // Rows not read yet hold a date as the digits of its key cell: they sort among the dates that
    // were read, and among other texts by the text the digits stand for.
    void keyCellsOfDates_data()
    {
        QTest::addColumn<QVariantList>("values"); // a number alone: the digits of a key cell
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("among dates") << QVariantList{qint64(20200301), "2020-01-15", qint64(20191231)} << QList<int>{2, 1, 0};
        QTest::newRow("among texts") << QVariantList{"abc", qint64(20200301), "2020-02-01"} << QList<int>{2, 1, 0};
        QTest::newRow("among empties") << QVariantList{qint64(20200301), QVariant(), qint64(20200101)} << QList<int>{1, 2, 0};
    }
    void keyCellsOfDates()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, expected);
        RowOrder::Values key;
        key.fixedForm = [values](qsizetype row) -> std::optional<qint64> {
            return values[row].typeId() == QMetaType::LongLong ? std::optional<qint64>(values[row].toLongLong()) : std::nullopt;
        };
        key.value = [values](qsizetype row) {
            // Asked for only of a row that holds no key cell.
            return values[row].typeId() == QMetaType::LongLong ? QVariant(QStringLiteral("never asked")) : values[row];
        };
        QCOMPARE(sorted({key}, values.size()), expected);
    }

    void parsesKeys()
    {
        const QStringList columns{"A", "B", "C"};
        const auto index = [&](const QString &name) { return int(columns.indexOf(name)); };
        const QVector<RowOrder::Key> keys = RowOrder::parse(QStringLiteral("A Desc, Unknown, B asc,C DESC,,"), index);
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys[0].column, 0);
        QVERIFY(keys[0].descending);
        QCOMPARE(keys[1].column, 1);
        QVERIFY(!keys[1].descending);
        QCOMPARE(keys[2].column, 2);
        QVERIFY(keys[2].descending);
        QVERIFY(RowOrder::parse(QStringLiteral("Unknown Desc"), index).isEmpty());
    }

    void appliesAnOrderAlongItsCycles()
    {
        QStringList items{"a", "b", "c", "d", "e"};
        // Two cycles (0 2 1) and (3 4).
        RowOrder::apply(items.data(), {2, 0, 1, 4, 3});
        QCOMPARE(items, (QStringList{"c", "a", "b", "e", "d"}));
    }
};

QTEST_GUILESS_MAIN(TestRowOrder)
#include "tst_RowOrder.moc"
