#include "law/ExaminationRequestDeadline.h"

#include <QtTest>

using Rule = ExaminationRequestDeadline::Rule;
Q_DECLARE_METATYPE(Rule)

class TestExaminationRequestDeadline : public QObject
{
    Q_OBJECT

private slots:
    void ofAnApplication_data()
    {
        QTest::addColumn<QDate>("filed");
        QTest::addColumn<QDate>("counted"); // invalid: no deadline
        QTest::addColumn<QDate>("legal");
        QTest::addColumn<Rule>("rule");
        QTest::newRow("first day of the 3-year rule")
            << QDate(2001, 10, 1) << QDate(2004, 10, 1) << QDate(2004, 10, 1) << Rule::ThreeYearsFromFiling;
        QTest::newRow("last day of the 7-year rule")
            << QDate(2001, 9, 30) << QDate(2008, 9, 30) << QDate(2008, 9, 30) << Rule::SevenYearsFromFiling;
        QTest::newRow("29 February")
            << QDate(2004, 2, 29) << QDate(2007, 2, 28) << QDate(2007, 2, 28) << Rule::ThreeYearsFromFiling;
        QTest::newRow("29 February 7 years")
            << QDate(1996, 2, 29) << QDate(2003, 2, 28) << QDate(2003, 2, 28) << Rule::SevenYearsFromFiling;
        QTest::newRow("golden week")
            << QDate(2022, 5, 3) << QDate(2025, 5, 3) << QDate(2025, 5, 7) << Rule::ThreeYearsFromFiling;
        QTest::newRow("year end")
            << QDate(2023, 12, 29) << QDate(2026, 12, 29) << QDate(2027, 1, 4) << Rule::ThreeYearsFromFiling;
        QTest::newRow("Sunday") << QDate(2022, 3, 2) << QDate(2025, 3, 2) << QDate(2025, 3, 3) << Rule::ThreeYearsFromFiling;
        QTest::newRow("past the last year") << QDate(9998, 1, 1) << QDate() << QDate() << Rule::ThreeYearsFromFiling;
    }
    void ofAnApplication()
    {
        QFETCH(QDate, filed);
        QFETCH(QDate, counted);
        QFETCH(QDate, legal);
        QFETCH(Rule, rule);
        const auto deadline = ExaminationRequestDeadline::forApplication(filed);
        QCOMPARE(deadline.has_value(), counted.isValid());
        if (!deadline)
            return;
        QCOMPARE(deadline->counted(), counted);
        QCOMPARE(deadline->legal(), legal);
        QCOMPARE(deadline->rule(), rule);
        QCOMPARE(deadline->closedNote().isEmpty(), counted == legal);
    }

    // The divisional's own filing date plus three years, what the register used to compute, is
    // later than every row's legal day here but the ones where the 30 days win.
    void ofADivisional_data()
    {
        QTest::addColumn<QDate>("divided");
        QTest::addColumn<QDate>("original");
        QTest::addColumn<QDate>("legal");
        QTest::addColumn<Rule>("rule");
        QTest::newRow("original's three years")
            << QDate(2024, 6, 3) << QDate(2022, 1, 10) << QDate(2025, 1, 10) << Rule::ThreeYearsFromOriginal;
        QTest::newRow("three years end on the 30th day")
            << QDate(2024, 6, 3) << QDate(2021, 7, 3) << QDate(2024, 7, 3) << Rule::ThreeYearsFromOriginal;
        QTest::newRow("three years end on the 29th day")
            << QDate(2024, 6, 4) << QDate(2021, 7, 3) << QDate(2024, 7, 4) << Rule::ThirtyDaysFromDivision;
        QTest::newRow("original's period long over")
            << QDate(2024, 6, 3) << QDate(2019, 1, 10) << QDate(2024, 7, 3) << Rule::ThirtyDaysFromDivision;
        QTest::newRow("original before 2001-10-01")
            << QDate(2005, 3, 1) << QDate(2001, 9, 30) << QDate(2008, 9, 30) << Rule::SevenYearsFromOriginal;
        QTest::newRow("original on 2001-10-01")
            << QDate(2003, 5, 1) << QDate(2001, 10, 1) << QDate(2004, 10, 1) << Rule::ThreeYearsFromOriginal;
        QTest::newRow("original on 29 February")
            << QDate(2022, 12, 1) << QDate(2020, 2, 29) << QDate(2023, 2, 28) << Rule::ThreeYearsFromOriginal;
        QTest::newRow("30 days into golden week")
            << QDate(2025, 4, 3) << QDate(2019, 1, 10) << QDate(2025, 5, 7) << Rule::ThirtyDaysFromDivision;
        QTest::newRow("30 days into the year end")
            << QDate(2025, 11, 29) << QDate(2020, 1, 10) << QDate(2026, 1, 5) << Rule::ThirtyDaysFromDivision;
    }
    void ofADivisional()
    {
        QFETCH(QDate, divided);
        QFETCH(QDate, original);
        QFETCH(QDate, legal);
        QFETCH(Rule, rule);
        const auto deadline = ExaminationRequestDeadline::forDivisional(divided, original);
        QVERIFY(deadline);
        QCOMPARE(deadline->legal(), legal);
        QCOMPARE(deadline->rule(), rule);
        QVERIFY(!deadline->ruleText().isEmpty());
    }

    void sayWhichRuleAndWhyMoved()
    {
        const auto divisional = ExaminationRequestDeadline::forDivisional(QDate(2025, 4, 3), QDate(2019, 1, 10));
        QCOMPARE(divisional->ruleText(), QStringLiteral("分割・変更の日（出願日）から30日"));
        QCOMPARE(divisional->closedNote(), QStringLiteral("5/3〜5/6は閉庁日のため 5/7(水)"));
        const auto original = ExaminationRequestDeadline::forDivisional(QDate(2024, 6, 3), QDate(2022, 1, 10));
        QCOMPARE(original->ruleText(), QStringLiteral("原出願の出願日から3年"));
        QCOMPARE(original->closedNote(), QString());
    }

    void formsThatCountFromTheOriginal()
    {
        QVERIFY(ExaminationRequestDeadline::countsFromOriginal(QStringLiteral("分割")));
        QVERIFY(ExaminationRequestDeadline::countsFromOriginal(QStringLiteral("変更")));
        QVERIFY(!ExaminationRequestDeadline::countsFromOriginal(QStringLiteral("優先権主張")));
        QVERIFY(!ExaminationRequestDeadline::countsFromOriginal(QStringLiteral("通常")));
        QVERIFY(!ExaminationRequestDeadline::countsFromOriginal(QString()));
    }

    // A form takes its own rule: an application counts from its filing even with a priority date
    // in 優先日, a divisional from its original and not at all without it.
    void aFormTakesItsRule_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QDate>("original");
        QTest::addColumn<QDate>("legal");
        QTest::newRow("通常") << QStringLiteral("通常") << QDate() << QDate(2027, 6, 3);
        QTest::newRow("優先権主張 with a priority date") << QStringLiteral("優先権主張") << QDate(2023, 6, 5) << QDate(2027, 6, 3);
        QTest::newRow("分割 with its original") << QStringLiteral("分割") << QDate(2022, 1, 10) << QDate(2025, 1, 10);
        QTest::newRow("変更 without its original") << QStringLiteral("変更") << QDate() << QDate();
    }
    void aFormTakesItsRule()
    {
        QFETCH(QString, form);
        QFETCH(QDate, original);
        QFETCH(QDate, legal);
        const auto deadline = ExaminationRequestDeadline::forForm(form, QDate(2024, 6, 3), original);
        QCOMPARE(deadline.has_value(), legal.isValid());
        if (deadline)
            QCOMPARE(deadline->legal(), legal);
    }
};

QTEST_APPLESS_MAIN(TestExaminationRequestDeadline)
#include "tst_ExaminationRequestDeadline.moc"
