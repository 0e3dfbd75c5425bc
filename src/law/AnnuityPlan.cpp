#include "law/AnnuityPlan.h"

#include "law/AnnuityDeadline.h"
#include "law/OfficialFee.h"

#include <algorithm>

AnnuityHistory AnnuityPlan::history(LawKind law, bool registered, QList<PaidAnnuity> paid)
{
    std::stable_sort(paid.begin(), paid.end(), [](const PaidAnnuity &a, const PaidAnnuity &b) { return a.paidOn < b.paidOn; });
    AnnuityHistory history;
    for (const PaidAnnuity &payment : paid) {
        if (payment.years <= 0)
            continue;
        // A trademark's first half is the payment that begins a 10-year term.
        if (law == LawKind::Trademark && payment.years == 5 && history.yearsPaid % 10 == 0)
            history.firstHalfPaidOn = payment.paidOn;
        history.yearsPaid += payment.years;
        history.lastPaymentYears = payment.years;
    }
    if (registered && history.yearsPaid < AnnuityDeadline::firstPaymentYears(law) && history.lastPaymentYears != 5) {
        history.yearsPaid = AnnuityDeadline::firstPaymentYears(law);
        if (history.lastPaymentYears == 0)
            history.lastPaymentYears = history.yearsPaid;
    }
    if (law == LawKind::Trademark && history.yearsPaid % 10 == 0)
        history.firstHalfPaidOn = QDate();
    return history;
}

int AnnuityPlan::usualYears(LawKind law, const AnnuityHistory &history)
{
    if (law != LawKind::Trademark)
        return 1;
    return history.lastPaymentYears == 5 ? 5 : 10;
}

DuePayment AnnuityPlan::next(const RightFacts &facts, const AnnuityHistory &history, int years)
{
    DuePayment payment;
    payment.firstYear = history.yearsPaid + 1;
    payment.lastYear = history.yearsPaid + (years > 0 ? years : usualYears(facts.law, history));
    payment.due = AnnuityDeadline::due(facts.registration, payment.firstYear);
    payment.lateEnd = AnnuityDeadline::lateEnd(payment.due.legal());
    if (facts.law == LawKind::Trademark && payment.firstYear % 10 == 6)
        payment.firstHalfPaidOn = history.firstHalfPaidOn;
    return payment;
}

std::optional<qint64> AnnuityPlan::fee(LawKind law, int count, QDate examinationRequested, const DuePayment &payment,
                                       QDate paidOn, QString *why)
{
    FeeRequest request;
    request.law = law;
    request.count = count;
    request.firstYear = payment.firstYear;
    request.lastYear = payment.lastYear;
    request.on = OfficialFee::scheduleDate(paidOn, payment.due.legal(), payment.firstHalfPaidOn);
    request.examinationRequested = examinationRequested;
    const std::optional<FeeStatement> statement = OfficialFee::of(request, why);
    if (!statement)
        return std::nullopt;
    return statement->total;
}
