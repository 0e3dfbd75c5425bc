#include "law/AnnuityDeadline.h"
#include "law/AnnuityPlan.h"
#include "law/RightTerm.h"

#include <QTest>

Q_DECLARE_METATYPE(LawKind)

// When annuities fall due, how long a right lasts, and which payment comes next.
class tst_AnnuityRules : public QObject
{
    Q_OBJECT

private slots:
    void due_data();
    void due();
    void lateEnd_data();
    void lateEnd();
    void termEnd_data();
    void termEnd();
    void charged_data();
    void charged();
    void nextPayment_data();
    void nextPayment();
};

void tst_AnnuityRules::due_data()
{
    QTest::addColumn<QDate>("registration");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("counted");
    QTest::addColumn<QDate>("legal");

    QTest::newRow("year 4 on the third anniversary") << QDate(2012, 2, 24) << 4 << QDate(2015, 2, 24) << QDate(2015, 2, 24);
    QTest::newRow("a leap day in a common year, a Sunday")
        << QDate(2020, 2, 29) << 2 << QDate(2021, 2, 28) << QDate(2021, 3, 1);
    QTest::newRow("a leap day in a leap year") << QDate(2020, 2, 29) << 5 << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    QTest::newRow("the year-end closing") << QDate(2021, 12, 30) << 4 << QDate(2024, 12, 30) << QDate(2025, 1, 6);
    QTest::newRow("the holidays of May") << QDate(2022, 5, 3) << 4 << QDate(2025, 5, 3) << QDate(2025, 5, 7);
    QTest::newRow("a trademark renewal") << QDate(2016, 7, 9) << 11 << QDate(2026, 7, 9) << QDate(2026, 7, 9);
    QTest::newRow("a trademark second half on a Saturday")
        << QDate(2020, 6, 6) << 6 << QDate(2025, 6, 6) << QDate(2025, 6, 6);
    QTest::newRow("year 1 is paid before the registration") << QDate(2020, 6, 6) << 1 << QDate() << QDate();
}

void tst_AnnuityRules::due()
{
    QFETCH(QDate, registration);
    QFETCH(int, year);
    QFETCH(QDate, counted);
    QFETCH(QDate, legal);

    const LegalDeadline due = AnnuityDeadline::due(registration, year);
    QCOMPARE(due.counted(), counted);
    QCOMPARE(due.legal(), legal);
    QCOMPARE(due.moved(), counted != legal);
}

void tst_AnnuityRules::lateEnd_data()
{
    QTest::addColumn<QDate>("deadline");
    QTest::addColumn<QDate>("counted");
    QTest::addColumn<QDate>("legal");

    QTest::newRow("an open day") << QDate(2025, 5, 7) << QDate(2025, 11, 7) << QDate(2025, 11, 7);
    QTest::newRow("into the year-end closing") << QDate(2023, 6, 29) << QDate(2023, 12, 29) << QDate(2024, 1, 4);
    QTest::newRow("a month without the day") << QDate(2024, 8, 30) << QDate(2025, 2, 28) << QDate(2025, 2, 28);
    QTest::newRow("onto a Sunday") << QDate(2024, 6, 3) << QDate(2024, 12, 3) << QDate(2024, 12, 3);
}

void tst_AnnuityRules::lateEnd()
{
    QFETCH(QDate, deadline);
    QFETCH(QDate, counted);
    QFETCH(QDate, legal);

    const LegalDeadline end = AnnuityDeadline::lateEnd(deadline);
    QCOMPARE(end.counted(), counted);
    QCOMPARE(end.legal(), legal);
}

void tst_AnnuityRules::termEnd_data()
{
    QTest::addColumn<LawKind>("law");
    QTest::addColumn<QDate>("filing");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QDate>("original");
    QTest::addColumn<QDate>("registration");
    QTest::addColumn<QDate>("end");

    const LawKind P = LawKind::Patent, U = LawKind::UtilityModel, D = LawKind::Design, T = LawKind::Trademark;
    QTest::newRow("patent: 20 years from filing") << P << QDate(2005, 4, 1) << "通常" << QDate() << QDate(2009, 6, 1)
                                                  << QDate(2025, 4, 1);
    QTest::newRow("patent with a priority claim: still its own filing")
        << P << QDate(2012, 2, 29) << "優先権主張" << QDate(2011, 3, 1) << QDate(2015, 6, 1) << QDate(2032, 2, 29);
    QTest::newRow("divisional: the original's filing") << P << QDate(2015, 6, 1) << "分割" << QDate(2010, 3, 15)
                                                        << QDate(2017, 1, 10) << QDate(2030, 3, 15);
    QTest::newRow("converted: the original's filing") << P << QDate(2015, 6, 1) << "変更" << QDate(2014, 11, 20)
                                                       << QDate(2018, 1, 10) << QDate(2034, 11, 20);
    QTest::newRow("divisional without the original's date") << P << QDate(2015, 6, 1) << "分割" << QDate() << QDate(2017, 1, 10)
                                                             << QDate(2035, 6, 1);
    QTest::newRow("utility model: 10 years") << U << QDate(2010, 1, 20) << "通常" << QDate() << QDate(2010, 5, 1)
                                             << QDate(2020, 1, 20);
    QTest::newRow("utility model filed 2005-03-31: 6 years")
        << U << QDate(2005, 3, 31) << "通常" << QDate() << QDate(2005, 8, 1) << QDate(2011, 3, 31);
    QTest::newRow("utility model filed before 1994: not kept")
        << U << QDate(1993, 12, 28) << "通常" << QDate() << QDate(1995, 8, 1) << QDate();
    QTest::newRow("design filed 2020-04-01: 25 years from filing")
        << D << QDate(2020, 4, 1) << "通常" << QDate() << QDate(2021, 1, 15) << QDate(2045, 4, 1);
    QTest::newRow("design filed 2020-03-31: 20 years from registration")
        << D << QDate(2020, 3, 31) << "通常" << QDate() << QDate(2021, 1, 15) << QDate(2041, 1, 15);
    QTest::newRow("design filed 2007-04-01: 20 years from registration")
        << D << QDate(2007, 4, 1) << "通常" << QDate() << QDate(2008, 2, 1) << QDate(2028, 2, 1);
    QTest::newRow("design filed 2007-03-31: 15 years from registration")
        << D << QDate(2007, 3, 31) << "通常" << QDate() << QDate(2008, 2, 1) << QDate(2023, 2, 1);
    QTest::newRow("divisional design of an original filed before 2020-04-01")
        << D << QDate(2020, 6, 1) << "分割" << QDate(2019, 12, 1) << QDate(2021, 3, 1) << QDate(2041, 3, 1);
    QTest::newRow("design not yet registered, old law") << D << QDate(2019, 5, 1) << "通常" << QDate() << QDate() << QDate();
    QTest::newRow("trademark: renewed, no end") << T << QDate(2010, 1, 5) << "" << QDate() << QDate(2011, 1, 5) << QDate();
}

void tst_AnnuityRules::termEnd()
{
    QFETCH(LawKind, law);
    QFETCH(QDate, filing);
    QFETCH(QString, form);
    QFETCH(QDate, original);
    QFETCH(QDate, registration);
    QFETCH(QDate, end);

    QString rule;
    const std::optional<QDate> got = RightTerm::end(RightFacts{law, filing, form, original, registration, QDate()}, &rule);
    QCOMPARE(got.value_or(QDate()), end);
    QCOMPARE(rule.isEmpty(), !end.isValid());
}

void tst_AnnuityRules::charged_data()
{
    QTest::addColumn<QDate>("yearFrom");
    QTest::addColumn<QDate>("finalDisposition");
    QTest::addColumn<QString>("why");

    // A patent filed 2005-04-01: its term ends 2025-04-01.
    QTest::newRow("the last year within the term") << QDate(2024, 6, 1) << QDate() << "";
    QTest::newRow("a year from the day the term ends") << QDate(2025, 4, 1) << QDate() << "存続期間は 2025/4/1 に満了します。";
    QTest::newRow("a year after the final disposition") << QDate(2020, 6, 1) << QDate(2019, 11, 5)
                                                        << "権利は最終処分日 2019/11/5 に終わっています。";
    QTest::newRow("a year from the final disposition's day") << QDate(2020, 6, 1) << QDate(2020, 6, 1)
                                                             << "権利は最終処分日 2020/6/1 に終わっています。";
    QTest::newRow("a year before the final disposition") << QDate(2020, 6, 1) << QDate(2020, 6, 2) << "";
    QTest::newRow("the registration recorded as the final disposition") << QDate(2020, 6, 1) << QDate(2009, 6, 1) << "";
    QTest::newRow("a disposition before the registration") << QDate(2020, 6, 1) << QDate(2009, 3, 2) << "";
    QTest::newRow("a disposition the day after the registration") << QDate(2020, 6, 1) << QDate(2009, 6, 2)
                                                                  << "権利は最終処分日 2009/6/2 に終わっています。";
}

void tst_AnnuityRules::charged()
{
    QFETCH(QDate, yearFrom);
    QFETCH(QDate, finalDisposition);
    QFETCH(QString, why);

    const RightFacts facts{LawKind::Patent, QDate(2005, 4, 1), QStringLiteral("通常"), QDate(), QDate(2009, 6, 1), finalDisposition};
    const QString told = RightTerm::whyNotCharged(facts, yearFrom);
    QCOMPARE(told.isEmpty(), why.isEmpty());
    QVERIFY2(why.isEmpty() || told.startsWith(why), qPrintable(told));
    QCOMPARE(RightTerm::coversYearFrom(facts, yearFrom), why.isEmpty());
}

void tst_AnnuityRules::nextPayment_data()
{
    QTest::addColumn<LawKind>("law");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QList<int>>("paidYears"); // in the order they were paid
    QTest::addColumn<int>("years");            // asked for; 0 the usual
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<bool>("keepsFirstHalf");

    using Y = QList<int>;
    const LawKind P = LawKind::Patent, D = LawKind::Design, T = LawKind::Trademark;
    QTest::newRow("patent after years 1-3") << P << true << Y{3} << 0 << 4 << 4 << false;
    QTest::newRow("patent after years 1-3 and 4, three years asked") << P << true << Y{3, 1} << 3 << 5 << 7 << false;
    QTest::newRow("registered patent without recorded payments") << P << true << Y{} << 0 << 4 << 4 << false;
    QTest::newRow("patent not yet registered: its first payment") << P << false << Y{} << 3 << 1 << 3 << false;
    QTest::newRow("design after year 1") << D << true << Y{} << 0 << 2 << 2 << false;
    QTest::newRow("trademark paid for 10 years: a renewal") << T << true << Y{10} << 0 << 11 << 20 << false;
    QTest::newRow("trademark unrecorded: a renewal") << T << true << Y{} << 0 << 11 << 20 << false;
    QTest::newRow("trademark first half: the second half") << T << true << Y{5} << 0 << 6 << 10 << true;
    QTest::newRow("trademark in halves: a renewal half") << T << true << Y{5, 5} << 0 << 11 << 15 << false;
    QTest::newRow("trademark renewed in halves: the second half") << T << true << Y{10, 5} << 0 << 16 << 20 << true;
}

void tst_AnnuityRules::nextPayment()
{
    QFETCH(LawKind, law);
    QFETCH(bool, registered);
    QFETCH(QList<int>, paidYears);
    QFETCH(int, years);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    QFETCH(bool, keepsFirstHalf);

    const QDate registration = registered ? QDate(2016, 7, 11) : QDate();
    QList<PaidAnnuity> paid;
    QDate day(2016, 7, 1);
    for (int y : paidYears) {
        paid.append(PaidAnnuity{y, day});
        day = day.addYears(y);
    }
    // The register's rows come in any order; the history takes them by their payment dates.
    std::reverse(paid.begin(), paid.end());
    const RightFacts facts{law, QDate(2015, 1, 5), QStringLiteral("通常"), QDate(), registration, QDate()};
    const DuePayment next = AnnuityPlan::next(facts, AnnuityPlan::history(law, registered, paid), years);
    QCOMPARE(next.firstYear, firstYear);
    QCOMPARE(next.lastYear, lastYear);
    QCOMPARE(next.due.counted(), firstYear > 1 ? registration.addYears(firstYear - 1) : QDate());
    QCOMPARE(next.lateEnd.legal().isValid(), firstYear > 1);
    QCOMPARE(next.firstHalfPaidOn.isValid(), keepsFirstHalf);
}

QTEST_APPLESS_MAIN(tst_AnnuityRules)
#include "tst_AnnuityRules.moc"
