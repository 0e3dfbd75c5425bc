#pragma once

#include "law/LawKind.h"
#include "law/LegalDeadline.h"

// When annuities fall due. Years are counted from the registration date: the payment that begins
// with year n + 1 is due on the day of the registration n years later (registered 2012-02-24,
// years 1-3 paid: year 4 by 2015-02-24), moved to the next open day when the office is closed.
// A trademark's renewal (year 11, 21 …) and its second half (year 6, 16 …) fall due the same way.
// A payment may still be made within six months after its deadline at twice the fee; after that
// the right ends with the last year paid.
class AnnuityDeadline
{
public:
    static constexpr int lateMonths = 6;
    static constexpr int lateFactor = 2;

    // The deadline of the payment that begins with firstYear (2 or more); invalid for year 1,
    // which is paid before the registration.
    static LegalDeadline due(QDate registration, int firstYear);
    // The last day of the late payment of a payment due on legalDeadline.
    static LegalDeadline lateEnd(QDate legalDeadline);
    // The years the first payment covers, made at registration: patents and utility models 3,
    // designs 1, trademarks 10 (or 5 when paid in halves).
    static int firstPaymentYears(LawKind law);
};
