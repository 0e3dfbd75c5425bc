#include "common/AddPeriod.h"

#include "common/JapaneseText.h"

std::optional<QDate> Add_period(const QDate &start, int count, const QString &unit)
{
    if (!start.isValid())
        return std::nullopt;
    QDate result;
    if (unit == u"日")
        result = start.addDays(count);
    else if (unit == u"週")
        result = start.addDays(qint64(count) * 7);
    else if (unit == u"月")
        result = start.addMonths(count); // Qt clamps to the month's last day
    else if (unit == u"年")
        result = start.addYears(count); // 29 February becomes 28 February
    else
        return std::nullopt;
    // Dates are written with four-digit years everywhere, so the calendar ends there.
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        return std::nullopt;
    return result;
}

const QStringList &periodUnits()
{
    static const QStringList units = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("年"),
                                      QStringLiteral("週")};
    return units;
}

const QStringList &usualPeriodCounts()
{
    static const QStringList counts = {QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("5"),  QStringLiteral("7"),
                                       QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("45"),
                                       QStringLiteral("60"), QStringLiteral("90")};
    return counts;
}

bool isPeriodUnit(const QString &unit)
{
    return periodUnits().contains(unit);
}

std::optional<int> periodCount(const QString &text)
{
    bool ok = false;
    const int count = JapaneseText::fullWidthToAscii(text).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return count;
}
