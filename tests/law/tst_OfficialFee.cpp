#include "law/FeeSchedule.h"
#include "law/OfficialFee.h"

#include <QTest>

Q_DECLARE_METATYPE(LawKind)

// The official fees: every band of both patent schedules, utility models, designs, every
// trademark payment, the known worked examples, reductions and the dates no schedule covers.
class tst_OfficialFee : public QObject
{
    Q_OBJECT

private slots:
    void totals_data();
    void totals();
    void eachYearHasItsBand();
    void refusals_data();
    void refusals();
    void scheduleDate_data();
    void scheduleDate();
};

void tst_OfficialFee::totals_data()
{
    QTest::addColumn<LawKind>("law");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<bool>("renewal");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<int>("reduction");
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<qint64>("total");

    const QDate earlier(2021, 6, 1);
    const QDate later(2023, 6, 1);
    const LawKind P = LawKind::Patent, U = LawKind::UtilityModel, D = LawKind::Design, T = LawKind::Trademark;
    using A = QList<qint64>;
    // The worked examples of the patent office's own notes.
    QTest::newRow("patent 2 claims, years 1-3 after 2022-04-01") << P << 2 << 1 << 3 << false << QDate(2022, 4, 1) << 1
                                                                 << A{4900, 4900, 4900} << qint64(14700);
    QTest::newRow("patent 5 claims, 10 years on the earlier schedule")
        << P << 5 << 1 << 10 << false << earlier << 1 << A{3100, 3100, 3100, 8900, 8900, 8900, 26800, 26800, 26800, 76900}
        << qint64(193300);
    QTest::newRow("patent 2 claims, years 1-3 at one third, earlier") << P << 2 << 1 << 3 << false << earlier << 3
                                                                       << A{830, 830, 830} << qint64(2490);
    // Band edges on both schedules, one claim.
    QTest::newRow("patent years 3-4, earlier") << P << 1 << 3 << 4 << false << earlier << 1 << A{2300, 6900} << qint64(9200);
    QTest::newRow("patent years 6-7, earlier") << P << 1 << 6 << 7 << false << earlier << 1 << A{6900, 20800} << qint64(27700);
    QTest::newRow("patent years 9-10, earlier") << P << 1 << 9 << 10 << false << earlier << 1 << A{20800, 59700}
                                                << qint64(80500);
    QTest::newRow("patent year 25, earlier") << P << 1 << 25 << 25 << false << earlier << 1 << A{59700} << qint64(59700);
    QTest::newRow("patent years 3-4, later") << P << 1 << 3 << 4 << false << later << 1 << A{4600, 11100} << qint64(15700);
    QTest::newRow("patent years 6-7, later") << P << 1 << 6 << 7 << false << later << 1 << A{11100, 26700} << qint64(37800);
    QTest::newRow("patent years 9-10, later") << P << 1 << 9 << 10 << false << later << 1 << A{26700, 64000} << qint64(90700);
    QTest::newRow("patent year 25, later") << P << 1 << 25 << 25 << false << later << 1 << A{64000} << qint64(64000);
    QTest::newRow("patent 2 claims at one half, later") << P << 2 << 1 << 1 << false << later << 2 << A{2450} << qint64(2450);
    QTest::newRow("patent 2 claims at one third, later") << P << 2 << 1 << 1 << false << later << 3 << A{1630} << qint64(1630);
    QTest::newRow("the last day of the earlier schedule") << P << 1 << 4 << 4 << false << QDate(2022, 3, 31) << 1 << A{6900}
                                                          << qint64(6900);
    QTest::newRow("the first day of the earlier schedule") << P << 1 << 4 << 4 << false << QDate(2016, 4, 1) << 1 << A{6900}
                                                           << qint64(6900);
    // Utility models and designs kept their fees in 2022.
    for (const QDate &on : {earlier, later}) {
        const QByteArray when = on == earlier ? " earlier" : " later";
        QTest::newRow("utility model 2 claims, band edges" + when)
            << U << 2 << 3 << 4 << false << on << 1 << A{2300, 6700} << qint64(9000);
        QTest::newRow("utility model 2 claims, years 6-7 and 10" + when)
            << U << 2 << 6 << 10 << false << on << 1 << A{6700, 19900, 19900, 19900, 19900} << qint64(86300);
        QTest::newRow("utility model 1 claim at one third" + when) << U << 1 << 1 << 1 << false << on << 3 << A{730} << qint64(730);
        QTest::newRow("design years 3-4" + when) << D << 0 << 3 << 4 << false << on << 1 << A{8500, 16900} << qint64(25400);
        QTest::newRow("design year 25" + when) << D << 0 << 25 << 25 << false << on << 1 << A{16900} << qint64(16900);
    }
    // Trademarks: one amount per payment, for the classes.
    QTest::newRow("trademark registration 10 years, earlier") << T << 2 << 1 << 10 << false << earlier << 1 << A{56400}
                                                              << qint64(56400);
    QTest::newRow("trademark registration 10 years, later") << T << 2 << 1 << 10 << false << later << 1 << A{65800}
                                                            << qint64(65800);
    QTest::newRow("trademark registration halves, earlier") << T << 1 << 1 << 5 << false << earlier << 1 << A{16400}
                                                            << qint64(16400);
    QTest::newRow("trademark second half, later") << T << 2 << 6 << 10 << false << later << 1 << A{34400} << qint64(34400);
    QTest::newRow("trademark both halves, later") << T << 1 << 1 << 10 << false << later << 1 << A{32900} << qint64(32900);
    QTest::newRow("trademark renewal, earlier") << T << 3 << 1 << 10 << true << earlier << 1 << A{116400} << qint64(116400);
    QTest::newRow("trademark renewal, later") << T << 2 << 1 << 10 << true << later << 1 << A{87200} << qint64(87200);
    QTest::newRow("trademark renewal half, earlier") << T << 1 << 6 << 10 << true << earlier << 1 << A{22600} << qint64(22600);
    QTest::newRow("trademark renewal half, later") << T << 1 << 1 << 5 << true << later << 1 << A{22800} << qint64(22800);
    QTest::newRow("trademark years 11-20 are a renewal") << T << 2 << 11 << 20 << false << later << 1 << A{87200}
                                                         << qint64(87200);
    QTest::newRow("trademark registration and a renewal") << T << 1 << 1 << 20 << false << later << 1 << A{32900, 43600}
                                                          << qint64(76500);
    QTest::newRow("trademark halves of a renewal term") << T << 1 << 16 << 25 << false << later << 1 << A{22800, 22800}
                                                        << qint64(45600);
    QTest::newRow("trademark registration at one half") << T << 1 << 1 << 10 << false << later << 2 << A{16450} << qint64(16450);
}

void tst_OfficialFee::totals()
{
    QFETCH(LawKind, law);
    QFETCH(int, count);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    QFETCH(bool, renewal);
    QFETCH(QDate, on);
    QFETCH(int, reduction);
    QFETCH(QList<qint64>, amounts);
    QFETCH(qint64, total);

    QString why;
    const std::optional<FeeStatement> fee =
        OfficialFee::of(FeeRequest{law, count, firstYear, lastYear, renewal, on, reduction, QDate()}, &why);
    QVERIFY2(fee, qPrintable(why));
    QList<qint64> got;
    for (const FeeLine &line : fee->lines)
        got.append(line.amount);
    QCOMPARE(got, amounts);
    QCOMPARE(fee->total, total);
    QCOMPARE(fee->lines.first().firstYear, firstYear);
    QCOMPARE(fee->lines.last().lastYear, lastYear);
}

// Every year of every law lies in exactly one band of each of its schedules, without gaps.
void tst_OfficialFee::eachYearHasItsBand()
{
    for (const FeeSchedule &schedule : FeeSchedules::all()) {
        if (schedule.law == LawKind::Trademark) {
            QVERIFY(schedule.trademark.registration > 0 && schedule.trademark.renewalHalf > 0);
            continue;
        }
        for (int year = 1; year <= OfficialFee::lastYear(schedule.law); ++year) {
            int bands = 0;
            for (const FeeBand &band : schedule.bands)
                bands += year >= band.firstYear && year <= band.lastYear;
            QVERIFY2(bands == 1, qPrintable(QStringLiteral("year %1 of law %2").arg(year).arg(int(schedule.law))));
        }
    }
    // Revisions of one law follow each other without a gap or an overlap.
    for (LawKind law : {LawKind::Patent, LawKind::UtilityModel, LawKind::Design, LawKind::Trademark}) {
        for (QDate day = FeeSchedules::knownFrom(law); day < QDate(2030, 1, 1); day = day.addDays(1)) {
            int inForce = 0;
            for (const FeeSchedule &schedule : FeeSchedules::all())
                inForce += schedule.law == law && schedule.covers(day);
            QVERIFY2(inForce == 1, qPrintable(day.toString(Qt::ISODate)));
        }
    }
}

void tst_OfficialFee::refusals_data()
{
    QTest::addColumn<LawKind>("law");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<bool>("renewal");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<QDate>("requested");
    QTest::addColumn<int>("refusal");

    const QDate on(2023, 6, 1);
    const int usage = int(OfficialFee::Refusal::Usage), notCovered = int(OfficialFee::Refusal::NotCovered);
    QTest::newRow("before any known schedule") << LawKind::Patent << 1 << 4 << 4 << false << QDate(2016, 3, 31) << QDate()
                                               << notCovered;
    QTest::newRow("a trademark before any known schedule")
        << LawKind::Trademark << 1 << 1 << 10 << false << QDate(2015, 1, 5) << QDate() << notCovered;
    QTest::newRow("examination requested before 2004-04-01")
        << LawKind::Patent << 1 << 4 << 4 << false << on << QDate(2004, 3, 31) << notCovered;
    QTest::newRow("patent year 26") << LawKind::Patent << 1 << 25 << 26 << false << on << QDate() << usage;
    QTest::newRow("utility model year 11") << LawKind::UtilityModel << 1 << 11 << 11 << false << on << QDate() << usage;
    QTest::newRow("no claims") << LawKind::Patent << 0 << 1 << 3 << false << on << QDate() << usage;
    QTest::newRow("years backwards") << LawKind::Patent << 1 << 5 << 4 << false << on << QDate() << usage;
    QTest::newRow("a patent renewed") << LawKind::Patent << 1 << 4 << 4 << true << on << QDate() << usage;
    QTest::newRow("trademark years 3-7") << LawKind::Trademark << 1 << 3 << 7 << false << on << QDate() << usage;
    QTest::newRow("trademark years 1-7") << LawKind::Trademark << 1 << 1 << 7 << false << on << QDate() << usage;
    QTest::newRow("trademark without classes") << LawKind::Trademark << 0 << 1 << 10 << false << on << QDate() << usage;
}

void tst_OfficialFee::refusals()
{
    QFETCH(LawKind, law);
    QFETCH(int, count);
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    QFETCH(bool, renewal);
    QFETCH(QDate, on);
    QFETCH(QDate, requested);
    QFETCH(int, refusal);

    QString why;
    OfficialFee::Refusal kind = OfficialFee::Refusal::Usage;
    QVERIFY(!OfficialFee::of(FeeRequest{law, count, firstYear, lastYear, renewal, on, 1, requested}, &why, &kind));
    QVERIFY(!why.isEmpty());
    QCOMPARE(int(kind), refusal);
}

void tst_OfficialFee::scheduleDate_data()
{
    QTest::addColumn<QDate>("paidOn");
    QTest::addColumn<QDate>("deadline");
    QTest::addColumn<QDate>("firstHalf");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("year4Fee"); // a patent with 1 claim on that date

    QTest::newRow("paid late after the revision, due before it")
        << QDate(2022, 4, 10) << QDate(2022, 3, 31) << QDate() << QDate(2022, 3, 31) << qint64(6900);
    QTest::newRow("paid before the revision, due after it")
        << QDate(2022, 3, 20) << QDate(2022, 5, 2) << QDate() << QDate(2022, 3, 20) << qint64(6900);
    QTest::newRow("paid in time after the revision") << QDate(2022, 4, 5) << QDate(2022, 5, 2) << QDate() << QDate(2022, 4, 5)
                                                     << qint64(11100);
    QTest::newRow("not yet paid: the deadline's") << QDate() << QDate(2023, 7, 3) << QDate() << QDate(2023, 7, 3)
                                                  << qint64(11100);
    QTest::newRow("a second half whose first half came before the revision")
        << QDate(2027, 2, 1) << QDate(2027, 2, 15) << QDate(2022, 2, 20) << QDate(2022, 2, 20) << qint64(6900);
}

void tst_OfficialFee::scheduleDate()
{
    QFETCH(QDate, paidOn);
    QFETCH(QDate, deadline);
    QFETCH(QDate, firstHalf);
    QFETCH(QDate, date);
    QFETCH(qint64, year4Fee);

    const QDate chosen = OfficialFee::scheduleDate(paidOn, deadline, firstHalf);
    QCOMPARE(chosen, date);
    QString why;
    const std::optional<FeeStatement> fee = OfficialFee::of(FeeRequest{LawKind::Patent, 1, 4, 4, false, chosen, 1, QDate()}, &why);
    QVERIFY2(fee, qPrintable(why));
    QCOMPARE(fee->total, year4Fee);
}

QTEST_APPLESS_MAIN(tst_OfficialFee)
#include "tst_OfficialFee.moc"
