#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The one place where date texts are read and written.
//
// Accepted spellings (digits ASCII or full-width, ASCII or ideographic spaces anywhere):
//   2012/4/12, 2012/04/12, 2012-04-12          four-digit year, month, day
//   2020年3月1日                                Gregorian with 年 月 日
//   令和8年5月12日, 平成元年1月8日                eras 明治 大正 昭和 平成 令和 with 年 月 日
//   平15.03.10, 令5.3.10                        the short era form of filing receipts
// A text is a date only when it names a real calendar day (2012/13/1 and 2026/2/30 are not).
class JapaneseDate
{
public:
    static std::optional<QDate> parse(const QString &text);
    static bool isDate(const QString &text) { return parse(text).has_value(); }

    // "yyyy/m/d": what the system computes and puts into a box.
    static QString written(const QDate &date);
    // "yyyy/mm/dd": how a stored date shows in a bound box.
    static QString converted(const QDate &date);
    // "yyyy/m/d(aaa)" with the short Japanese weekday.
    static QString label(const QDate &date);
    // "#yyyy/m/d#": a date range bound in a stored statement.
    static QString sqlLiteral(const QDate &date);
    // "yyyy年m月d日": the long date form that printed reports carry.
    static QString longForm(const QDate &date);
    // "yyyy-mm-dd": how dates are stored, so that text order is date order.
    static QString iso(const QDate &date);

    // The short Japanese weekday name, 日 for Sunday to 土 for Saturday.
    static QString weekdayName(const QDate &date);
};
