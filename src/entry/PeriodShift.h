#pragma once

#include <QDate>
#include <QString>

// "先を計算" of the date input window: the shown date moved by an amount and a unit as typed.
class PeriodShift
{
public:
    enum class Outcome {
        Unchanged,      // no amount typed: nothing to do
        Shifted,
        AmountNotWhole, // the amount is no whole number
        UnitUnknown,    // the unit is none of the four
        OutOfRange,     // the result falls outside the calendar
    };

    struct Result
    {
        Outcome outcome;
        QDate date; // valid only when shifted
    };

    static Result apply(const QDate &shown, const QString &amountText, const QString &unitText);
};
