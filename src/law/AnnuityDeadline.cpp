#include "law/AnnuityDeadline.h"

#include "common/AddPeriod.h"

LegalDeadline AnnuityDeadline::due(QDate registration, int firstYear)
{
    if (!registration.isValid() || firstYear < 2)
        return LegalDeadline(QDate());
    const std::optional<QDate> anniversary = Add_period(registration, firstYear - 1, QStringLiteral("年"));
    return LegalDeadline(anniversary.value_or(QDate()));
}

LegalDeadline AnnuityDeadline::lateEnd(QDate legalDeadline)
{
    if (!legalDeadline.isValid())
        return LegalDeadline(QDate());
    // Six months after the period that ended on the (moved) deadline.
    const std::optional<QDate> end = Add_period(legalDeadline, lateMonths, QStringLiteral("月"));
    return LegalDeadline(end.value_or(QDate()));
}

int AnnuityDeadline::firstPaymentYears(LawKind law)
{
    switch (law) {
    case LawKind::Design:
        return 1;
    case LawKind::Trademark:
        return 10;
    default:
        return 3;
    }
}
