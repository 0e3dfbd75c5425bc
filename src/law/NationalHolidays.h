#pragma once

#include <QDate>
#include <QMap>
#include <QString>

// The national holidays of Japan as the holiday law (国民の祝日に関する法律, in force from
// 1948-07-20) and its amendments define them: the dated rules of each holiday, the substitute
// holiday (振替休日, from 1973-04-12), the day between two holidays (国民の休日, from 1985-12-27)
// and the days a special act made holidays once. The rules are data in NationalHolidays.cpp;
// a change of the law is a new row there.
class NationalHolidays
{
public:
    // The holidays of one year by day, with their names.
    static QMap<QDate, QString> ofYear(int year);
    // The name of the holiday on a day; empty when the day is no national holiday.
    static QString nameOf(const QDate &day);

    // The day of the vernal or autumnal equinox in March or September of a year: the
    // astronomical formula the official announcements follow (valid 1900-2150).
    static int springEquinoxDay(int year);
    static int autumnEquinoxDay(int year);
};
