#pragma once

#include "entry/IntermediateTemplate.h"

#include <QDate>

// The deadline of an intermediate-processing entry: its date of occurrence plus the period of
// the chosen template, moved to the next day the patent office is open when it falls on a closed
// day, as the law ends a period. Every way the computation can stop is an outcome of its own, so that the
// dialog can say why.
class DeadlineCalculation
{
public:
    enum class Outcome {
        Computed,
        OccurredEmpty,     // no date of occurrence typed
        OccurredMalformed, // the typed text names no date
        NoCount,           // the template carries no count: nothing to compute
        CountMalformed,    // an old database holds a count that is no whole number
        UnitUnknown,       // an old database holds a unit that is none of the four
        OutOfRange,        // the deadline falls outside the calendar
    };

    struct Result
    {
        Outcome outcome;
        QDate deadline;     // valid only when computed
        QString closedNote = {}; // why the counted day was moved; empty when it is open
    };

    static Result compute(const QString &occurredText, const IntermediateTemplate &chosen);
};
