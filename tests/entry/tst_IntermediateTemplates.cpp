#include "data/Schema.h"
#include "entry/DeadlineCalculation.h"
#include "entry/IntermediateTemplates.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestIntermediateTemplates : public QObject
{
    Q_OBJECT

private slots:
    void everyShippedTemplateComputesADeadline()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        QString error;
        const std::optional<QStringList> contents = IntermediateTemplates::contents(&error);
        QVERIFY2(contents, qPrintable(error));
        QVERIFY(contents->size() >= 10);
        for (const QString &content : *contents) {
            const auto chosen = IntermediateTemplates::find(content, &error);
            QVERIFY2(chosen, qPrintable(content));
            QCOMPARE(DeadlineCalculation::compute(QStringLiteral("2024/1/31"), *chosen).outcome,
                     DeadlineCalculation::Outcome::Computed);
        }
        const auto foreign = IntermediateTemplates::find(contents->at(1), &error);
        QCOMPARE(foreign->unit, QStringLiteral("月"));
        QCOMPARE(DeadlineCalculation::compute(QStringLiteral("2024/1/31"), *foreign).deadline, QDate(2024, 4, 30));
    }

    void findsByExactTextAsABoundValue()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::templates, {{"内容", "O'Brien's reply"}, {"単位", "週"}, {"日数", 2}});
        TestDatabase::insert(Schema::templates, {{"内容", "O'Brien's reply"}, {"単位", "日"}, {"日数", 9}});
        QString error;
        const auto found = IntermediateTemplates::find(QStringLiteral("O'Brien's reply"), &error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(found->unit, QStringLiteral("週")); // the first of equal contents
        QVERIFY(!IntermediateTemplates::find(QStringLiteral("O'Brien's"), &error));
        QVERIFY(error.isEmpty());
        QVERIFY(!IntermediateTemplates::find(QStringLiteral("' OR '1'='1"), &error));
        QVERIFY(error.isEmpty());
    }

    void storeRefusesTemplatesThatCannotCompute_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("reason");

        QTest::newRow("blank content") << "　" << "日" << "30" << "内容";
        QTest::newRow("unit no period") << "補正書" << "ヶ月" << "3" << "単位";
        QTest::newRow("empty unit") << "補正書" << "" << "3" << "単位";
        QTest::newRow("fractional count") << "補正書" << "日" << "1.5" << "日数";
        QTest::newRow("zero count") << "補正書" << "日" << "0" << "日数";
        QTest::newRow("empty count") << "補正書" << "日" << "" << "日数";
        // 日数 is a 16-bit column: a larger count would be cut or refused by the database.
        QTest::newRow("count above 32767") << "補正書" << "日" << "40000" << "32767";
        QTest::newRow("count just above 32767") << "補正書" << "日" << "32768" << "32767";
    }

    void storeRefusesTemplatesThatCannotCompute()
    {
        QFETCH(QString, content);
        QFETCH(QString, unit);
        QFETCH(QString, count);
        QFETCH(QString, reason);
        TestDatabase db;
        const int before = TestDatabase::scalar("select count(*) from 中間処理テンプ").toInt();
        QString error;
        QVERIFY(!IntermediateTemplates::store(content, unit, count, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理テンプ").toInt(), before);
    }

    void storedTemplateEndsTheList()
    {
        TestDatabase db;
        QString error;
        QVERIFY2(IntermediateTemplates::store(QStringLiteral("上申書"), QStringLiteral("週"), QStringLiteral("２"), &error),
                 qPrintable(error));
        QCOMPARE(IntermediateTemplates::contents(&error)->constLast(), QStringLiteral("上申書"));
        QCOMPARE(TestDatabase::scalar("select 日数 from 中間処理テンプ where 内容 = '上申書'").toInt(), 2);
    }

    void deadlineSaysWhyItCannotCompute_data()
    {
        QTest::addColumn<QString>("occurred");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QDate>("deadline");

        using O = DeadlineCalculation::Outcome;
        QTest::newRow("month end") << "2024/1/31" << "月" << QVariant(1) << int(O::Computed) << QDate(2024, 2, 29);
        QTest::newRow("era date") << "令和6年1月31日" << "週" << QVariant(2) << int(O::Computed) << QDate(2024, 2, 14);
        QTest::newRow("no occurrence") << " " << "日" << QVariant(30) << int(O::OccurredEmpty) << QDate();
        QTest::newRow("occurrence abc") << "abc" << "日" << QVariant(30) << int(O::OccurredMalformed) << QDate();
        QTest::newRow("no count") << "2024/1/31" << "日" << QVariant() << int(O::NoCount) << QDate();
        QTest::newRow("count text in an old database") << "2024/1/31" << "日" << QVariant("abc") << int(O::CountMalformed) << QDate();
        QTest::newRow("unit of an old database") << "2024/1/31" << "ヶ月" << QVariant(3) << int(O::UnitUnknown) << QDate();
    }

    void deadlineSaysWhyItCannotCompute()
    {
        QFETCH(QString, occurred);
        QFETCH(QString, unit);
        QFETCH(QVariant, count);
        QFETCH(int, outcome);
        QFETCH(QDate, deadline);
        const auto result = DeadlineCalculation::compute(occurred, {QStringLiteral("x"), unit, count});
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.deadline, deadline);
    }

    void deadlineIsTheNextOpenDay_data()
    {
        QTest::addColumn<QString>("occurred");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("deadline");
        QTest::addColumn<QString>("note");
        QTest::newRow("open day") << "2025/4/7" << "月" << 1 << QDate(2025, 5, 7) << QString();
        QTest::newRow("golden week") << "2025/4/3" << "月" << 1 << QDate(2025, 5, 7) << "5/3〜5/6は閉庁日のため 5/7(水)";
        QTest::newRow("month end on a Saturday") << "2025/3/31" << "月" << 2 << QDate(2025, 6, 2)
                                                 << "5/31〜6/1は閉庁日のため 6/2(月)";
        QTest::newRow("leap day on a Saturday") << "2019/11/29" << "月" << 3 << QDate(2020, 3, 2)
                                                << "2/29〜3/1は閉庁日のため 3/2(月)";
        QTest::newRow("year end") << "2026/11/29" << "日" << 30 << QDate(2027, 1, 4) << "12/29〜1/3は閉庁日のため 1/4(月)";
    }
    void deadlineIsTheNextOpenDay()
    {
        QFETCH(QString, occurred);
        QFETCH(QString, unit);
        QFETCH(int, count);
        QFETCH(QDate, deadline);
        QFETCH(QString, note);
        const auto result = DeadlineCalculation::compute(occurred, {QStringLiteral("x"), unit, count});
        QCOMPARE(int(result.outcome), int(DeadlineCalculation::Outcome::Computed));
        QCOMPARE(result.deadline, deadline);
        QCOMPARE(result.closedNote, note);
    }
};

QTEST_GUILESS_MAIN(TestIntermediateTemplates)
#include "tst_IntermediateTemplates.moc"
