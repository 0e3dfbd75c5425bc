#include "data/TextOrder.h"
#include "support/SideConnection.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

class TestTextOrder : public QObject
{
    Q_OBJECT

private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case ignored") << "P2016-0001" << "p2016-0001" << 0;
        QTest::newRow("apple before Banana") << "apple" << "Banana" << -1;
        QTest::newRow("prefix first") << "abc" << "ABCD" << -1;
        QTest::newRow("underscore before letters") << "_" << "a" << -1;
        QTest::newRow("full-width keeps case") << "ａ" << "Ａ" << 1;
        QTest::newRow("accent keeps case") << "é" << "É" << 1;
        QTest::newRow("empty first") << "" << "a" << -1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int c = TextOrder::compare(a, b);
        QCOMPARE((c > 0) - (c < 0), sign);
        const int reversed = TextOrder::compare(b, a);
        QCOMPARE((reversed > 0) - (reversed < 0), -sign);
    }

    void ordersAsTheDatabaseOrdersItsTextColumns()
    {
        // Characters beyond U+FFFF sort after the private-use and half-width forms, as the
        // database's UTF-8 order has them, although UTF-16 puts their surrogates before.
        QStringList texts = {QStringLiteral("Zebra"), QStringLiteral("apple"), QStringLiteral("_x"),
                             QStringLiteral("[x"), QStringLiteral("ｱ"), QStringLiteral("\U0001F600"),
                             QStringLiteral("\uE000"), QStringLiteral("特許"), QStringLiteral("Ｂ"),
                             QStringLiteral("b"), QStringLiteral("𠀋")};
        SideConnection memory(QStringLiteral(":memory:"));
        QVERIFY(memory.exec(QStringLiteral("CREATE TABLE t (x TEXT COLLATE NOCASE)")));
        for (const QString &text : texts)
            memory.insert(QStringLiteral("t"), {{"x", text}});
        QSqlQuery query(memory.database());
        QVERIFY(query.exec(QStringLiteral("SELECT x FROM t ORDER BY x")));
        QStringList database;
        while (query.next())
            database.append(query.value(0).toString());

        std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return TextOrder::compare(a, b) < 0; });
        QCOMPARE(texts, database);
    }
};

QTEST_GUILESS_MAIN(TestTextOrder)
#include "tst_TextOrder.moc"
