#include "data/Schema.h"

#include <QtTest>

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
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
