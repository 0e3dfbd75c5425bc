#pragma once

#include "law/LawKind.h"

#include <QDate>
#include <QList>
#include <QString>

// The yearly fee of a band of years: a base amount and so much for each claim (nothing per claim
// for designs).
struct FeeBand
{
    int firstYear;
    int lastYear;
    int base;
    int perClaim;
};

// A trademark's fees, each for one class: the registration (10 years or one 5-year half) and the
// renewal (likewise).
struct TrademarkFees
{
    int registration = 0;
    int registrationHalf = 0;
    int renewal = 0;
    int renewalHalf = 0;
};

// The official fees of one law from the day a revision came into force until the day before the
// next one. A patent's schedule holds for patents whose examination was requested on or after
// 2004-04-01; older requests pay fees the register does not know.
struct FeeSchedule
{
    LawKind law = LawKind::Patent;
    QDate from;  // the first day in force
    QDate until; // the last day in force; null while it is in force
    QList<FeeBand> bands; // patents, utility models, designs
    TrademarkFees trademark;

    bool covers(QDate date) const { return date >= from && (until.isNull() || date <= until); }
};

// Every schedule the program knows, as dated revisions. Nothing is known before 2016-04-01: a
// payment on an earlier date is refused rather than priced on a guess.
class FeeSchedules
{
public:
    static const QList<FeeSchedule> &all();
    // The schedule of law in force on date; none when no known schedule covers it.
    static const FeeSchedule *inForce(LawKind law, QDate date);
    // The first day from which the schedules of law are known.
    static QDate knownFrom(LawKind law);
    // Patents whose examination was requested before this day pay another, unknown schedule.
    static QDate patentRequestsFrom();
};
