#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The one period arithmetic of the system: legal deadlines, deadlines of intermediate
// processing, the deadline lists and the date input window all count periods here, so that a
// month or a year means the same everywhere.
//
// The date count units after start ("日" days, "週" weeks, "月" calendar months, "年" calendar
// years; a negative count goes back). A month or year that lacks the start's day gives the last
// day of that month: 2024/1/31 + 1月 = 2024/2/29, 2024/2/29 + 1年 = 2025/2/28. There is no date
// for a unit other than the four, an invalid start, or a result outside the years 1 to 9999;
// each caller decides how to say so.
std::optional<QDate> Add_period(const QDate &start, int count, const QString &unit);

// A count as typed into a box: a whole number, optionally signed, in ASCII or full-width digits,
// spaces around it ignored. "1.5", "abc" and the empty text are no count.
std::optional<int> periodCount(const QString &text);

// The four unit texts in the order the unit lists offer them: 日, 月, 年, 週.
const QStringList &periodUnits();
bool isPeriodUnit(const QString &unit);
// The counts that the count lists offer: 2, 3, 5, 7, 15, 20, 30, 45, 60, 90.
const QStringList &usualPeriodCounts();
