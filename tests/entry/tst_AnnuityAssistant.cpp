#include "data/Connection.h"
#include "data/Schema.h"
#include "entry/AnnuityAssistant.h"
#include "support/TestDatabase.h"

#include <QtTest>

Q_DECLARE_METATYPE(AnnuityAssistant::Right)

namespace {

const QDate kToday(2025, 1, 6);

AnnuityAssistant::Right right(LawKind law, const QString &filing, const QString &registration,
                              QList<std::pair<int, QDate>> paid, const QString &finalDisposition = QString())
{
    AnnuityAssistant::Right r;
    r.law = law;
    r.facts.law = law;
    r.facts.filing = QDate::fromString(filing, Qt::ISODate);
    r.facts.form = QStringLiteral("通常");
    r.facts.registration = QDate::fromString(registration, Qt::ISODate);
    r.facts.finalDisposition = QDate::fromString(finalDisposition, Qt::ISODate);
    for (const auto &[years, on] : paid)
        r.paid.append(PaidAnnuity{years, on});
    return r;
}

} // namespace

// The annuity assistant: the years, deadline, fee, late payment and next deadline it gives for
// the payment typed into 年金納付記録追加, and what it tells instead of charging.
class TestAnnuityAssistant : public QObject
{
    Q_OBJECT

private slots:
    void advice_data();
    void advice();
    void readLeavesOutTheRowBeingRecorded();
};

void TestAnnuityAssistant::advice_data()
{
    QTest::addColumn<AnnuityAssistant::Right>("right");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("claims");
    QTest::addColumn<QString>("paidOn");
    QTest::addColumn<QString>("storedDue");
    QTest::addColumn<QString>("payment"); // first-last due lateEnd
    QTest::addColumn<qint64>("amount");   // -1: none
    QTest::addColumn<QDate>("nextDue");
    QTest::addColumn<QString>("tells");

    const auto P = LawKind::Patent;
    const AnnuityAssistant::Right tenPaid = right(P, "2010-03-10", "2015-06-01", {{3, {2015, 5, 20}}, {7, {2018, 5, 28}}});
    QTest::newRow("in time, the stored deadline not the law's")
        << tenPaid << "1" << "2" << "2025/5/30" << "2025/6/1" << "11-11 2025-06-02 2025-12-02" << qint64(68600)
        << QDate(2026, 6, 1) << "登録されている納付期限日 2025/6/1 は法定の期限日 2025/6/2 と異なります。";
    QTest::newRow("the deadline moved off a Sunday") << tenPaid << "1" << "2" << "2025/5/30" << "2025/6/2"
                                                     << "11-11 2025-06-02 2025-12-02" << qint64(68600) << QDate(2026, 6, 1)
                                                     << "納付期限日：2025/6/2(月)（6/1は閉庁日のため 6/2(月)）";
    QTest::newRow("paid late: twice the fee") << tenPaid << "1" << "2" << "2025/7/1" << "" << "11-11 2025-06-02 2025-12-02"
                                              << qint64(137200) << QDate(2026, 6, 1) << "納付日は追納期間内なので倍額です。";
    QTest::newRow("paid after the late payment") << tenPaid << "1" << "2" << "2025/12/3" << "" << "11-11 2025-06-02 2025-12-02"
                                                 << qint64(-1) << QDate(2026, 6, 1) << "納付日は追納期限を過ぎています。";
    QTest::newRow("three years at once") << tenPaid << "3" << "2" << "2025/5/30" << "" << "11-13 2025-06-02 2025-12-02"
                                         << qint64(205800) << QDate(2028, 6, 1) << "次回納付期限日：2028/6/1(木)（第14年分）";
    QTest::newRow("due before the revision, paid late after it: the earlier fee")
        << right(P, "2016-10-03", "2019-03-29", {{3, {2019, 3, 20}}}) << "1" << "1" << "2022/5/10" << ""
        << "4-4 2022-03-29 2022-09-29" << qint64(13800) << QDate(2023, 3, 29) << "公定料金（納付日 2022/3/29 の料金表）：6,900円";
    QTest::newRow("not paid yet, today after the deadline")
        << right(P, "2019-01-07", "2021-12-20", {{3, {2021, 12, 10}}}) << "" << "1" << "" << "" << "4-4 2024-12-20 2025-06-20"
        << qint64(22200) << QDate(2025, 12, 22) << "本日は追納期間内なので倍額です。";
    QTest::newRow("past the term") << right(P, "2005-04-01", "2009-06-01", {{3, {2009, 5, 20}}, {13, {2012, 5, 20}}}) << "1"
                                   << "2" << "" << "" << "17-17 2025-06-02 2025-12-02" << qint64(-1) << QDate()
                                   << "この年分は納付の対象ではありません。存続期間は 2025/4/1 に満了します。";
    QTest::newRow("the last year of the term, no next one")
        << right(P, "2005-04-01", "2009-06-01", {{3, {2009, 5, 20}}, {12, {2012, 5, 20}}}) << "1" << "2" << "2024/5/20" << ""
        << "16-16 2024-06-03 2024-12-03" << qint64(68600) << QDate() << "次回の納付はありません。存続期間は 2025/4/1 に満了します。";
    QTest::newRow("ended by its final disposition")
        << right(P, "2010-03-10", "2015-06-01", {{3, {2015, 5, 20}}, {7, {2018, 5, 28}}}, "2024-01-10") << "1" << "2" << "" << ""
        << "11-11 2025-06-02 2025-12-02" << qint64(-1) << QDate() << "権利は最終処分日 2024/1/10 に終わっています。";
    QTest::newRow("a trademark's second half keeps its first half's schedule")
        << right(LawKind::Trademark, "2020-09-01", "2021-03-01", {{5, {2021, 2, 20}}}) << "5" << "1" << "2026/2/20" << ""
        << "6-10 2026-03-02 2026-09-02" << qint64(16400) << QDate(2031, 3, 3) << "第11〜15年分";
    QTest::newRow("not yet registered: the first payment")
        << right(P, "2020-01-06", "", {}) << "3" << "2" << "2025/1/6" << "" << "1-3  " << qint64(14700) << QDate()
        << "登録前の納付です";
    QTest::newRow("years that are no number") << tenPaid << "十" << "2" << "" << "" << "0-0  " << qint64(-1) << QDate()
                                              << "納付年分「十」は年数ではありません。";
    AnnuityAssistant::Right foreign = tenPaid;
    foreign.foreign = true;
    QTest::newRow("a foreign right") << foreign << "1" << "2" << "" << "" << "0-0  " << qint64(-1) << QDate()
                                     << "外国の権利の年金は特許庁の料金表では計算しません。";
}

void TestAnnuityAssistant::advice()
{
    QFETCH(AnnuityAssistant::Right, right);
    QFETCH(QString, years);
    QFETCH(QString, claims);
    QFETCH(QString, paidOn);
    QFETCH(QString, storedDue);
    QFETCH(QString, payment);
    QFETCH(qint64, amount);
    QFETCH(QDate, nextDue);
    QFETCH(QString, tells);

    const AnnuityAssistant::Advice advice = AnnuityAssistant::advise(right, {years, claims, paidOn, storedDue}, kToday);
    const DuePayment &due = advice.payment;
    QCOMPARE(QStringLiteral("%1-%2 %3 %4")
                 .arg(due.firstYear)
                 .arg(due.lastYear)
                 .arg(due.due.legal().toString(Qt::ISODate), due.lateEnd.legal().toString(Qt::ISODate)),
             payment);
    QCOMPARE(advice.amount.value_or(-1), amount);
    QCOMPARE(advice.nextDue.legal(), nextDue);
    const QString told = advice.told.join(u'\n');
    QVERIFY2(told.contains(tells), qPrintable(told));
    QCOMPARE(advice.charged, amount >= 0 || tells.contains(QStringLiteral("追納期限を過ぎて")));
}

// The years already paid come from the register, without the row the dialog is recording.
void TestAnnuityAssistant::readLeavesOutTheRowBeingRecorded()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    auto row = [](const char *docket, const char *years, const QVariant &paid) {
        TestDatabase::insert(Schema::annuities,
                             {{"整理番号", docket}, {"納付年分", years}, {"納付日", paid}, {"納付期限日", "2020/1/6"}});
    };
    row("A'1", "3", "2019/12/20");
    row("A'1", "1", "2022/12/20");
    row("A'1", "1", QVariant()); // due, unpaid
    row("B-2", "5", "2021/1/5");
    const int recorded = TestDatabase::scalar("select max(ID) from 年金管理 where 整理番号 = 'A''1' and 納付日 is not null").toInt();

    AnnuityContext context{QStringLiteral("A'1"), QStringLiteral("特許願"), QStringLiteral("2"), 0, QString()};
    context.registration = QStringLiteral("2020/1/6");
    context.filing = QStringLiteral("2018/4/2");
    context.form = QStringLiteral("分割");
    context.originalFiling = QStringLiteral("2016/4/1");
    QString error;
    const std::optional<AnnuityAssistant::Right> all = AnnuityAssistant::read(Connection::name, context, 0, &error);
    QVERIFY2(all, qPrintable(error));
    QCOMPARE(all->paid.size(), 2);
    QCOMPARE(all->facts.originalFiling, QDate(2016, 4, 1));
    QCOMPARE(AnnuityAssistant::advise(*all, {"1", "2", "", ""}, kToday).payment.firstYear, 5);
    const std::optional<AnnuityAssistant::Right> without = AnnuityAssistant::read(Connection::name, context, recorded, &error);
    QVERIFY2(without, qPrintable(error));
    QCOMPARE(without->paid.size(), 1);
    QCOMPARE(AnnuityAssistant::advise(*without, {"1", "2", "", ""}, kToday).payment.firstYear, 4);
}

QTEST_GUILESS_MAIN(TestAnnuityAssistant)
#include "tst_AnnuityAssistant.moc"
