#include "law/NationalHolidays.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <cmath>

namespace {

// How a holiday's day is found in a year.
enum class DayRule { Fixed, NthMonday, SpringEquinox, AutumnEquinox };

struct HolidayRule
{
    const char *name;
    DayRule rule;
    int month;
    int day;        // Fixed: the day of the month; NthMonday: which Monday (2 = the second)
    QDate from;     // the first day the rule is law
    QDate until;    // the last day the rule is law; invalid: still in force
};

QDate ymd(int y, int m, int d) { return QDate(y, m, d); }

// Each row is one holiday as one version of the law defines it, with the days that version
// was in force. The holidays the law moved for the Tokyo games of 2020 (and again of 2021)
// are rows for that single day.
const HolidayRule rules[] = {
    {"元日", DayRule::Fixed, 1, 1, ymd(1948, 7, 20), {}},
    {"成人の日", DayRule::Fixed, 1, 15, ymd(1948, 7, 20), ymd(1999, 12, 31)},
    {"成人の日", DayRule::NthMonday, 1, 2, ymd(2000, 1, 1), {}},
    {"建国記念の日", DayRule::Fixed, 2, 11, ymd(1967, 1, 1), {}},
    {"天皇誕生日", DayRule::Fixed, 2, 23, ymd(2020, 1, 1), {}},
    {"春分の日", DayRule::SpringEquinox, 3, 0, ymd(1948, 7, 20), {}},
    {"天皇誕生日", DayRule::Fixed, 4, 29, ymd(1948, 7, 20), ymd(1988, 12, 31)},
    {"みどりの日", DayRule::Fixed, 4, 29, ymd(1989, 1, 1), ymd(2006, 12, 31)},
    {"昭和の日", DayRule::Fixed, 4, 29, ymd(2007, 1, 1), {}},
    {"憲法記念日", DayRule::Fixed, 5, 3, ymd(1948, 7, 20), {}},
    {"みどりの日", DayRule::Fixed, 5, 4, ymd(2007, 1, 1), {}},
    {"こどもの日", DayRule::Fixed, 5, 5, ymd(1948, 7, 20), {}},
    {"海の日", DayRule::Fixed, 7, 20, ymd(1996, 1, 1), ymd(2002, 12, 31)},
    {"海の日", DayRule::NthMonday, 7, 3, ymd(2003, 1, 1), ymd(2019, 12, 31)},
    {"海の日", DayRule::Fixed, 7, 23, ymd(2020, 1, 1), ymd(2020, 12, 31)},
    {"海の日", DayRule::Fixed, 7, 22, ymd(2021, 1, 1), ymd(2021, 12, 31)},
    {"海の日", DayRule::NthMonday, 7, 3, ymd(2022, 1, 1), {}},
    {"スポーツの日", DayRule::Fixed, 7, 24, ymd(2020, 1, 1), ymd(2020, 12, 31)},
    {"スポーツの日", DayRule::Fixed, 7, 23, ymd(2021, 1, 1), ymd(2021, 12, 31)},
    {"山の日", DayRule::Fixed, 8, 11, ymd(2016, 1, 1), ymd(2019, 12, 31)},
    {"山の日", DayRule::Fixed, 8, 10, ymd(2020, 1, 1), ymd(2020, 12, 31)},
    {"山の日", DayRule::Fixed, 8, 8, ymd(2021, 1, 1), ymd(2021, 12, 31)},
    {"山の日", DayRule::Fixed, 8, 11, ymd(2022, 1, 1), {}},
    {"敬老の日", DayRule::Fixed, 9, 15, ymd(1966, 6, 25), ymd(2002, 12, 31)},
    {"敬老の日", DayRule::NthMonday, 9, 3, ymd(2003, 1, 1), {}},
    {"秋分の日", DayRule::AutumnEquinox, 9, 0, ymd(1948, 7, 20), {}},
    {"体育の日", DayRule::Fixed, 10, 10, ymd(1966, 6, 25), ymd(1999, 12, 31)},
    {"体育の日", DayRule::NthMonday, 10, 2, ymd(2000, 1, 1), ymd(2019, 12, 31)},
    {"スポーツの日", DayRule::NthMonday, 10, 2, ymd(2022, 1, 1), {}},
    {"文化の日", DayRule::Fixed, 11, 3, ymd(1948, 7, 20), {}},
    {"勤労感謝の日", DayRule::Fixed, 11, 23, ymd(1948, 7, 20), {}},
    {"天皇誕生日", DayRule::Fixed, 12, 23, ymd(1989, 1, 1), ymd(2018, 12, 31)},
};

// The days a special act made a holiday once; each counts as a national holiday, so that it
// gives a substitute holiday and makes the days beside it 国民の休日 (2019-04-30, 2019-05-02).
struct OneOffHoliday
{
    QDate day;
    const char *name;
};
const OneOffHoliday oneOffHolidays[] = {
    {ymd(1959, 4, 10), "皇太子明仁親王の結婚の儀"},
    {ymd(1989, 2, 24), "昭和天皇の大喪の礼"},
    {ymd(1990, 11, 12), "即位礼正殿の儀"},
    {ymd(1993, 6, 9), "皇太子徳仁親王の結婚の儀"},
    {ymd(2019, 5, 1), "天皇の即位の日"},
    {ymd(2019, 10, 22), "即位礼正殿の儀"},
};

// A holiday on a Sunday gives the next day from 1973-04-12; until 2006 only the Monday
// (when that is no holiday itself), from 2007 the first day after it that is no holiday.
const QDate substituteFrom = ymd(1973, 4, 12);
const QDate substituteToAnyDayFrom = ymd(2007, 1, 1);
// A day between two holidays is a holiday from 1985-12-27; until 2006 not when it is a
// Sunday or a substitute holiday.
const QDate betweenHolidaysFrom = ymd(1985, 12, 27);
const QDate betweenHolidaysOnAnyDayFrom = ymd(2007, 1, 1);

const QString substituteName = QStringLiteral("振替休日");
const QString betweenHolidaysName = QStringLiteral("国民の休日");

// The constants of the equinox formula for a range of years: the day is
// ⌊base + 0.242194 (y − 1980) − ⌊(y − leapBase) / 4⌋⌋.
struct EquinoxConstants
{
    int firstYear;
    int lastYear;
    double spring;
    double autumn;
    int leapBase;
};
const EquinoxConstants equinoxConstants[] = {
    {1900, 1979, 20.8357, 23.2588, 1983},
    {1980, 2099, 20.8431, 23.2488, 1980},
    {2100, 2150, 21.8510, 24.2488, 1980},
};

int equinoxDay(int year, bool spring)
{
    const EquinoxConstants *use = &equinoxConstants[0];
    for (const auto &c : equinoxConstants) {
        if (year >= c.firstYear)
            use = &c;
    }
    const double base = spring ? use->spring : use->autumn;
    // Integer division toward zero, as the formula is published.
    const int leapShift = (year - use->leapBase) / 4;
    return int(std::floor(base + 0.242194 * (year - 1980) - leapShift));
}

QDate nthMonday(int year, int month, int n)
{
    QDate first(year, month, 1);
    const int toMonday = (Qt::Monday - first.dayOfWeek() + 7) % 7;
    return first.addDays(toMonday + 7 * (n - 1));
}

QDate dayOf(const HolidayRule &rule, int year)
{
    switch (rule.rule) {
    case DayRule::Fixed:
        return QDate(year, rule.month, rule.day);
    case DayRule::NthMonday:
        return nthMonday(year, rule.month, rule.day);
    case DayRule::SpringEquinox:
        return QDate(year, 3, NationalHolidays::springEquinoxDay(year));
    case DayRule::AutumnEquinox:
        return QDate(year, 9, NationalHolidays::autumnEquinoxDay(year));
    }
    return {};
}

bool inForce(const HolidayRule &rule, const QDate &day)
{
    return day >= rule.from && (!rule.until.isValid() || day <= rule.until);
}

QMap<QDate, QString> computeYear(int year)
{
    // The holidays the law names, then the days that follow from them.
    QMap<QDate, QString> named;
    for (const auto &rule : rules) {
        const QDate day = dayOf(rule, year);
        if (inForce(rule, day))
            named.insert(day, QString::fromUtf8(rule.name));
    }
    for (const auto &oneOff : oneOffHolidays) {
        if (oneOff.day.year() == year)
            named.insert(oneOff.day, QString::fromUtf8(oneOff.name));
    }

    QMap<QDate, QString> all = named;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QDate holiday = it.key();
        if (holiday < substituteFrom || holiday.dayOfWeek() != Qt::Sunday)
            continue;
        QDate next = holiday.addDays(1);
        if (holiday >= substituteToAnyDayFrom) {
            while (named.contains(next))
                next = next.addDays(1);
        } else if (named.contains(next)) {
            continue;
        }
        all.insert(next, substituteName);
    }
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QDate between = it.key().addDays(1);
        if (between < betweenHolidaysFrom || named.contains(between)
            || !named.contains(between.addDays(1)))
            continue;
        if (between < betweenHolidaysOnAnyDayFrom
            && (between.dayOfWeek() == Qt::Sunday || all.contains(between)))
            continue;
        if (!all.contains(between))
            all.insert(between, betweenHolidaysName);
    }
    return all;
}

} // namespace

int NationalHolidays::springEquinoxDay(int year) { return equinoxDay(year, true); }
int NationalHolidays::autumnEquinoxDay(int year) { return equinoxDay(year, false); }

QMap<QDate, QString> NationalHolidays::ofYear(int year)
{
    // Deadline lists ask for the same few years again and again.
    static QMutex mutex;
    static QHash<int, QMap<QDate, QString>> years;
    QMutexLocker lock(&mutex);
    auto found = years.constFind(year);
    if (found != years.cend())
        return *found;
    return *years.insert(year, computeYear(year));
}

QString NationalHolidays::nameOf(const QDate &day)
{
    if (!day.isValid())
        return {};
    return ofYear(day.year()).value(day);
}
