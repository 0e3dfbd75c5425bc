#pragma once

#include "law/LegalDeadline.h"
#include "law/RightTerm.h"

#include <QList>

#include <optional>

// A payment the register records as made: its 納付年分 and its 納付日.
struct PaidAnnuity
{
    int years = 0;
    QDate paidOn;
};

// What the payments made so far add up to.
struct AnnuityHistory
{
    int yearsPaid = 0;
    int lastPaymentYears = 0; // the years of the last payment made (by date), 0 when none
    QDate firstHalfPaidOn;    // a trademark paid in halves: when the first half of its current term was paid
};

// A payment that falls due: the years it covers and its deadlines.
struct DuePayment
{
    int firstYear = 0;
    int lastYear = 0;
    LegalDeadline due{QDate()};     // invalid for the first payment, made before the registration
    LegalDeadline lateEnd{QDate()}; // the end of the late payment at twice the fee
    QDate firstHalfPaidOn; // a trademark's second half: when the first half was paid
};

// The chain of payments of a right: which years are paid and which payment comes next.
class AnnuityPlan
{
public:
    // The years paid are the sum of the payments made. A registered right has at least its first
    // payment behind it, since the registration follows that payment, whether the register
    // records it or not.
    static AnnuityHistory history(LawKind law, bool registered, QList<PaidAnnuity> paid);
    // The payment after history covering years (0: the usual next payment, one year; for a
    // trademark its 10-year term, or a 5-year half when the last payment was a half).
    static DuePayment next(const RightFacts &facts, const AnnuityHistory &history, int years = 0);
    // The next payment's usual number of years.
    static int usualYears(LawKind law, const AnnuityHistory &history);
    // The official fee of payment when paid on paidOn (null: not yet paid, priced on its
    // deadline's schedule), without the surcharge of a late payment. count: the claims (a
    // trademark's classes); examinationRequested: a patent's request, null when not known. None,
    // with *why (one Japanese sentence), when it cannot be priced.
    static std::optional<qint64> fee(LawKind law, int count, QDate examinationRequested, const DuePayment &payment,
                                     QDate paidOn, QString *why);
};
