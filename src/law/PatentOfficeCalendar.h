#pragma once

#include <QDate>
#include <QString>

// The days the patent office is open. It is closed on Saturdays, Sundays, national holidays
// and from 29 December to 3 January (the holidays of administrative organs); a period whose
// last day is a closed day ends on the next open day.
class PatentOfficeCalendar
{
public:
    static bool isClosed(const QDate &day);
    // The national holiday on a day; empty when the day is no national holiday.
    static QString holidayName(const QDate &day);
    // The first open day from a day on: the day itself when the office is open.
    static QDate nextOpenDay(const QDate &day);
    // Why the office is closed on a day: the holiday's name, 年末年始, 土曜日 or 日曜日;
    // empty on an open day.
    static QString closedReason(const QDate &day);
};
