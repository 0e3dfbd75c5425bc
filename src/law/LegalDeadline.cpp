#include "law/LegalDeadline.h"

#include "common/JapaneseDate.h"
#include "law/PatentOfficeCalendar.h"

LegalDeadline::LegalDeadline(const QDate &counted)
    : counted_(counted), legal_(PatentOfficeCalendar::nextOpenDay(counted))
{
}

QString LegalDeadline::note() const
{
    if (!moved())
        return {};
    const auto monthDay = [](const QDate &day) {
        return QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
    };
    const QDate lastClosed = legal_.addDays(-1);
    const QString closed = lastClosed == counted_
        ? monthDay(counted_)
        : monthDay(counted_) + QStringLiteral("〜") + monthDay(lastClosed);
    return QStringLiteral("%1は閉庁日のため %2(%3)")
        .arg(closed, monthDay(legal_), JapaneseDate::weekdayName(legal_));
}
