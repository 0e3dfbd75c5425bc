#pragma once

#include "law/LawKind.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a payment is: the law, the number of claims (a trademark's number of classes), the years
// it covers, whether a trademark's years are those of a renewal, the date whose schedule prices
// it, and the reduction (1 none, 2 one half, 3 one third).
struct FeeRequest
{
    LawKind law = LawKind::Patent;
    int count = 0;
    int firstYear = 1;
    int lastYear = 1;
    bool renewal = false;
    QDate on;
    int reduction = 1;
    // A patent's examination request: null when not known (taken to be on the schedules).
    QDate examinationRequested;
};

// One amount of a payment: a year (patents, utility models, designs), or for a trademark one
// 10-year payment or one 5-year half.
struct FeeLine
{
    int firstYear;
    int lastYear;
    qint64 amount;
};

struct FeeStatement
{
    QList<FeeLine> lines;
    qint64 total = 0;
};

// The official fee of a payment on the schedules of FeeSchedules. A reduced fee is the yearly
// fee (for a trademark the fee of the payment) divided by the reduction and rounded down to
// 10 yen, then added up: 2 claims, years 1-3 in 2021 at one third: 2,500 / 3 → 830, × 3 = 2,490.
class OfficialFee
{
public:
    enum class Refusal {
        Usage,      // years, counts or a reduction that no payment of the law has
        NotCovered, // a date no known schedule covers
    };

    // None, with *why and *refusal, when the payment cannot be priced: a Japanese sentence where
    // a window or a list shows it (a date or a count that has no fee), English for a usage error.
    static std::optional<FeeStatement> of(const FeeRequest &request, QString *why, Refusal *refusal = nullptr);

    // The date whose schedule prices a payment: the day it is paid, but a payment made after its
    // legal deadline (a late payment) keeps the schedule in force on that deadline, as the
    // transitional rules of the 2022 revision keep the earlier fee of a deadline before it. A
    // trademark's second half keeps the schedule of its first half (firstHalfPaid, null when
    // not a second half). Null dates are left out.
    static QDate scheduleDate(QDate paidOn, QDate legalDeadline, QDate firstHalfPaid = QDate());

    // An amount as the outputs write it: "14,700円".
    static QString yen(qint64 amount);
    // Years as the outputs write them: "第4年分", "第1〜10年分".
    static QString yearsText(int firstYear, int lastYear);

    // The highest year of law a fee is known for (a trademark's terms are renewable: none).
    static int lastYear(LawKind law);
};
