#include "law/FeeSchedule.h"

namespace {

// The revision of 2022-04-01 raised the fees of patents and trademarks; utility models and
// designs kept theirs. The transitional rule (which schedule a payment after the revision takes)
// lives in OfficialFee::scheduleDate.
const QDate revision2016(2016, 4, 1);
const QDate revision2022(2022, 4, 1);
const QDate beforeRevision2022(2022, 3, 31);

QList<FeeSchedule> makeSchedules()
{
    QList<FeeSchedule> schedules;
    auto add = [&](LawKind law, QDate from, QDate until, QList<FeeBand> bands, TrademarkFees trademark = {}) {
        schedules.append(FeeSchedule{law, from, until, std::move(bands), trademark});
    };
    add(LawKind::Patent, revision2016, beforeRevision2022,
        {{1, 3, 2100, 200}, {4, 6, 6400, 500}, {7, 9, 19300, 1500}, {10, 25, 55400, 4300}});
    add(LawKind::Patent, revision2022, QDate(),
        {{1, 3, 4300, 300}, {4, 6, 10300, 800}, {7, 9, 24800, 1900}, {10, 25, 59400, 4600}});
    add(LawKind::UtilityModel, revision2016, QDate(), {{1, 3, 2100, 100}, {4, 6, 6100, 300}, {7, 10, 18100, 900}});
    add(LawKind::Design, revision2016, QDate(), {{1, 3, 8500, 0}, {4, 25, 16900, 0}});
    add(LawKind::Trademark, revision2016, beforeRevision2022, {}, TrademarkFees{28200, 16400, 38800, 22600});
    add(LawKind::Trademark, revision2022, QDate(), {}, TrademarkFees{32900, 17200, 43600, 22800});
    return schedules;
}

} // namespace

const QList<FeeSchedule> &FeeSchedules::all()
{
    static const QList<FeeSchedule> schedules = makeSchedules();
    return schedules;
}

const FeeSchedule *FeeSchedules::inForce(LawKind law, QDate date)
{
    for (const FeeSchedule &schedule : all()) {
        if (schedule.law == law && schedule.covers(date))
            return &schedule;
    }
    return nullptr;
}

QDate FeeSchedules::knownFrom(LawKind law)
{
    QDate first;
    for (const FeeSchedule &schedule : all()) {
        if (schedule.law == law && (first.isNull() || schedule.from < first))
            first = schedule.from;
    }
    return first;
}

QDate FeeSchedules::patentRequestsFrom()
{
    return QDate(2004, 4, 1);
}
