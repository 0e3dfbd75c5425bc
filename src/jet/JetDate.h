#pragma once

#include <QDateTime>

// A Jet Date/Time from its stored 8-byte value: days since 1899-12-30, the fraction the time
// of day. For a day before that epoch the fraction is still a positive time of that day
// (-1.75 is 1899-12-29 18:00), which is why the value is not simply a signed offset. Read from
// the raw double, because the library prints dates before 1900 or after about 2700 as
// "1900-01-00". The time is rounded to the second, as Access shows it. Wall-clock time: the
// result is in UTC only so that no time-zone rule moves it.
class JetDate
{
public:
    static QDateTime fromDays(double days);
};
