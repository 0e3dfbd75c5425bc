#include "data/Schema.h"

#include <QtTest>

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void lawKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("特許願") << "特許願" << 1;
        QTest::newRow("実用新案登録願") << "実用新案登録願" << 2;
        QTest::newRow("意匠登録願") << "意匠登録願" << 3;
        QTest::newRow("商標登録願") << "商標登録願" << 4;
        QTest::newRow("外国商標登録") << "外国商標登録" << 4;
        QTest::newRow("外国特許") << "外国特許" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void lawKind()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(Schema::lawKind(text), LawKind(kind));
    }

    void searchableFields()
    {
        const QStringList &fields = Schema::searchableFields();
        QCOMPARE(fields.size(), 38);
        QCOMPARE(fields.first(), QStringLiteral("出願ID"));
        QCOMPARE(fields.at(27), QStringLiteral("権利存続期間満了日"));
        QCOMPARE(fields.at(37), QStringLiteral("年金：納付金額"));
        QCOMPARE(fields.mid(0, 28), Schema::applicationColumns());
    }

    void fieldTargets()
    {
        QCOMPARE(Schema::fieldTarget(QStringLiteral("中間：内容")).table, Schema::intermediate);
        QCOMPARE(Schema::fieldTarget(QStringLiteral("中間：内容")).column, QStringLiteral("内容"));
        QCOMPARE(Schema::fieldTarget(QStringLiteral("年金：納付期限日")).column, QStringLiteral("納付期限日"));
        QCOMPARE(Schema::fieldTarget(QStringLiteral("請求項数")).table, Schema::applications);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_Schema.moc"
