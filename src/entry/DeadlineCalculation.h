#pragma once

#include "entry/IntermediateTemplate.h"

#include <QDate>

// The deadline of an intermediate-processing entry: its date of occurrence plus the period of
// the chosen template. Every way the computation can stop is an outcome of its own, so that the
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
        QDate deadline; // valid only when computed
    };

    static Result compute(const QString &occurredText, const IntermediateTemplate &chosen);
};
