#include "law/PatentOfficeCalendar.h"

#include "law/NationalHolidays.h"

namespace {

bool isYearEnd(const QDate &day)
{
    return (day.month() == 12 && day.day() >= 29) || (day.month() == 1 && day.day() <= 3);
}

} // namespace

bool PatentOfficeCalendar::isClosed(const QDate &day)
{
    return !closedReason(day).isEmpty();
}

QString PatentOfficeCalendar::holidayName(const QDate &day)
{
    return NationalHolidays::nameOf(day);
}

QDate PatentOfficeCalendar::nextOpenDay(const QDate &day)
{
    if (!day.isValid())
        return day;
    QDate open = day;
    while (isClosed(open))
        open = open.addDays(1);
    return open;
}

QString PatentOfficeCalendar::closedReason(const QDate &day)
{
    if (!day.isValid())
        return {};
    // A holiday is named before the weekend and the year end, as a calendar names it.
    const QString holiday = holidayName(day);
    if (!holiday.isEmpty())
        return holiday;
    if (isYearEnd(day))
        return QStringLiteral("年末年始");
    if (day.dayOfWeek() == Qt::Saturday)
        return QStringLiteral("土曜日");
    if (day.dayOfWeek() == Qt::Sunday)
        return QStringLiteral("日曜日");
    return {};
}
