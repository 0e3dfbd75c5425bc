#include "entry/PeriodShift.h"

#include "common/AddPeriod.h"

PeriodShift::Result PeriodShift::apply(const QDate &shown, const QString &amountText, const QString &unitText)
{
    if (amountText.trimmed().isEmpty())
        return {Outcome::Unchanged, {}};
    const std::optional<int> amount = periodCount(amountText);
    if (!amount)
        return {Outcome::AmountNotWhole, {}};
    const QString unit = unitText.trimmed();
    if (!isPeriodUnit(unit))
        return {Outcome::UnitUnknown, {}};
    const std::optional<QDate> date = Add_period(shown, *amount, unit);
    if (!date)
        return {Outcome::OutOfRange, {}};
    return {Outcome::Shifted, *date};
}
