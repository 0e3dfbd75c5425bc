#include "entry/DeadlineCalculation.h"

#include "common/AddPeriod.h"
#include "common/JapaneseDate.h"
#include "law/LegalDeadline.h"

DeadlineCalculation::Result DeadlineCalculation::compute(const QString &occurredText, const IntermediateTemplate &chosen)
{
    if (occurredText.trimmed().isEmpty())
        return {Outcome::OccurredEmpty, {}};
    const std::optional<QDate> occurred = JapaneseDate::parse(occurredText);
    if (!occurred)
        return {Outcome::OccurredMalformed, {}};
    if (chosen.count.isNull() || chosen.count.toString().trimmed().isEmpty())
        return {Outcome::NoCount, {}};
    const std::optional<int> count = periodCount(chosen.count.toString());
    if (!count)
        return {Outcome::CountMalformed, {}};
    if (!isPeriodUnit(chosen.unit))
        return {Outcome::UnitUnknown, {}};
    const std::optional<QDate> deadline = Add_period(*occurred, *count, chosen.unit);
    if (!deadline)
        return {Outcome::OutOfRange, {}};
    const LegalDeadline legal(*deadline);
    return {Outcome::Computed, legal.legal(), legal.note()};
}
