#include "data/Schema.h"
#include "jet/JetDate.h"
#include "jet/JetText.h"
#include "jet/JetValue.h"
#include "jet/RowDigest.h"

#include <QtTest>

// The pieces a conversion reads and checks values with, on values made here byte by byte.
class TestJetValues : public QObject
{
    Q_OBJECT

private slots:
    void datesFromTheStoredDouble_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the epoch") << 0.0 << "1899-12-30T00:00:00";
        QTest::newRow("a time before the epoch's day") << -0.25 << "1899-12-30T06:00:00";
        QTest::newRow("a negative day keeps a positive time") << -1.75 << "1899-12-29T18:00:00";
        QTest::newRow("1900-03-01, past Excel's false leap day") << 61.0 << "1900-03-01T00:00:00";
        QTest::newRow("0100-01-01") << -657434.0 << "0100-01-01T00:00:00";
        QTest::newRow("1850-06-15 09:30") << -18095.0 - 0.395833333333333 << "1850-06-15T09:30:00";
        QTest::newRow("9999-12-31 23:59:59") << 2958465.99998843 << "9999-12-31T23:59:59";
        QTest::newRow("a hair before midnight rounds to the next day") << 36525.9999999 << "2000-01-01T00:00:00";
    }
    void datesFromTheStoredDouble()
    {
        QFETCH(double, days);
        QFETCH(QString, expected);
        QCOMPARE(JetDate::fromDays(days).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), expected);
    }

    void textFromRawBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-16, a character outside the BMP") << QByteArray::fromHex("42d8b7df30757b") .left(6) << QStringLiteral("𠮷田");
        QTest::newRow("compressed") << QByteArray::fromHex("fffe5032303234") << QStringLiteral("P2024");
        QTest::newRow("compressed, then two bytes a character")
            << QByteArray::fromHex("fffe410042d8b7df") << QStringLiteral("A𠮷");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void textFromRawBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(JetText::fromJet4(bytes), expected);
    }

    // What a register's column can hold, and the refusal of what it cannot.
    void valuesForTheRegister_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("held");   // invalid: refused
        QTest::addColumn<bool>("timeDropped");
        QTest::addColumn<QString>("why");
        const QString apps = Schema::applications;
        QTest::newRow("出願ID 32767") << apps << "出願ID" << QVariant(qint64(32767)) << QVariant(qint64(32767)) << false << QString();
        QTest::newRow("出願ID 0") << apps << "出願ID" << QVariant(qint64(0)) << QVariant() << false << "0 は 1 から 32767 までの範囲の外です";
        QTest::newRow("出願ID 40000 from a Long") << apps << "出願ID" << QVariant(qint64(40000)) << QVariant() << false << "40000 は 1 から 32767 までの範囲の外です";
        QTest::newRow("出願ID as text of digits") << apps << "出願ID" << QVariant(QStringLiteral(" 17 ")) << QVariant(qint64(17)) << false << QString();
        QTest::newRow("出願ID as a word") << apps << "出願ID" << QVariant(QStringLiteral("abc")) << QVariant() << false << "「abc」は整数ではありません";
        QTest::newRow("出願ID as a fraction") << apps << "出願ID" << QVariant(2.5) << QVariant() << false << "「2.5」は整数ではありません";
        QTest::newRow("日数 -32768") << Schema::templates << "日数" << QVariant(qint64(-32768)) << QVariant(qint64(-32768)) << false << QString();
        QTest::newRow("a number in a text column") << apps << "請求項数" << QVariant(qint64(12)) << QVariant(QStringLiteral("12")) << false << QString();
        QTest::newRow("empty text stays empty") << apps << "備考" << QVariant(QString(u""_qs)) << QVariant(QString(u""_qs)) << false << QString();
        QTest::newRow("a date with its time") << apps << "出願日" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45), Qt::UTC))
                                              << QVariant(QDate(2024, 3, 5)) << true << QString();
        QTest::newRow("a date at midnight") << apps << "出願日" << QVariant(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC))
                                            << QVariant(QDate(100, 1, 1)) << false << QString();
        QTest::newRow("a date as text") << apps << "出願日" << QVariant(QStringLiteral("2012/4/12")) << QVariant(QDate(2012, 4, 12)) << false << QString();
        QTest::newRow("a word in a date column") << apps << "出願日" << QVariant(QStringLiteral("未定")) << QVariant() << false << "「未定」は日付ではありません";
        QTest::newRow("Yes/No in a text column") << apps << "四法" << QVariant(true) << QVariant() << false << "「true」は文字列の列に入りません";
    }
    void valuesForTheRegister()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, held);
        QFETCH(bool, timeDropped);
        QFETCH(QString, why);
        const Schema::Column *declared = Schema::column(table, column);
        QVERIFY(declared);
        bool dropped = false;
        QString reason;
        const std::optional<QVariant> result = JetValue::forColumn(value, *declared, &dropped, &reason);
        QCOMPARE(result.has_value(), held.isValid());
        if (result) {
            QCOMPARE(*result, held);
            QCOMPARE(result->isNull(), held.isNull());
        }
        QCOMPARE(dropped, timeDropped);
        QCOMPARE(reason, why);
    }

    // The sum of a table's rows: the same rows in another order sum the same; a row twice is
    // not the row once; a null is not an empty text; a file's text of a date is the server's date.
    void rowDigest()
    {
        const QVariantList a{qint64(1), QStringLiteral("P-1"), QVariant(QDate(2024, 1, 5))};
        const QVariantList b{qint64(2), QString(), QVariant()};
        RowDigest forward;
        forward.add(a);
        forward.add(b);
        RowDigest backward;
        backward.add(b);
        backward.add(a);
        QVERIFY(forward.sameRowsAs(backward));
        RowDigest twice;
        twice.add(a);
        twice.add(a);
        twice.add(b);
        twice.add(b);
        RowDigest once;
        once.add(a);
        once.add(b);
        once.add(a);
        once.add(a);
        QVERIFY(!twice.sameRowsAs(once));
        RowDigest nullText;
        nullText.add({QVariant()});
        RowDigest emptyText;
        emptyText.add({QString(u""_qs)});
        QVERIFY(!nullText.sameRowsAs(emptyText));
        RowDigest asText;
        asText.add({qint64(1), QStringLiteral("P-1"), QStringLiteral("2024-01-05")});
        asText.add(b);
        QVERIFY(asText.sameRowsAs(forward));
    }
};

QTEST_GUILESS_MAIN(TestJetValues)
#include "tst_JetValues.moc"
