#include "common/JapaneseDate.h"

#include "common/JapaneseText.h"

#include <QRegularExpression>

namespace {

struct Era
{
    const char16_t *name;
    const char16_t *shortName;
    int offset; // Gregorian year = offset + era year
};

const Era kEras[] = {
    {u"明治", u"明", 1867}, {u"大正", u"大", 1911}, {u"昭和", u"昭", 1925},
    {u"平成", u"平", 1988}, {u"令和", u"令", 2018},
};

std::optional<QDate> validDate(int year, int month, int day)
{
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int eraOffset(const QString &name)
{
    for (const Era &era : kEras) {
        if (name == QString::fromUtf16(era.name) || name == QString::fromUtf16(era.shortName))
            return era.offset;
    }
    return -1;
}

} // namespace

std::optional<QDate> JapaneseDate::parse(const QString &text)
{
    QString t = JapaneseText::fullWidthToAscii(text);
    t.remove(u' ');
    t.remove(u'\t');
    if (t.isEmpty())
        return std::nullopt;

    static const QRegularExpression numeric(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
    if (const auto m = numeric.match(t); m.hasMatch())
        return validDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());

    static const QRegularExpression gregorian(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日$"));
    if (const auto m = gregorian.match(t); m.hasMatch())
        return validDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());

    static const QRegularExpression era(
        QStringLiteral("^(明治|大正|昭和|平成|令和)(\\d{1,2}|元)年(\\d{1,2})月(\\d{1,2})日$"));
    if (const auto m = era.match(t); m.hasMatch()) {
        const int year = m.captured(2) == QStringLiteral("元") ? 1 : m.captured(2).toInt();
        if (year < 1)
            return std::nullopt;
        return validDate(eraOffset(m.captured(1)) + year, m.captured(3).toInt(), m.captured(4).toInt());
    }

    static const QRegularExpression shortEra(
        QStringLiteral("^(明|大|昭|平|令)(\\d{1,2}|元)\\.(\\d{1,2})\\.(\\d{1,2})$"));
    if (const auto m = shortEra.match(t); m.hasMatch()) {
        const int year = m.captured(2) == QStringLiteral("元") ? 1 : m.captured(2).toInt();
        if (year < 1)
            return std::nullopt;
        return validDate(eraOffset(m.captured(1)) + year, m.captured(3).toInt(), m.captured(4).toInt());
    }
    return std::nullopt;
}

QString JapaneseDate::written(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.year(), 4, 10, QChar(u'0')).arg(date.month()).arg(date.day());
}

QString JapaneseDate::converted(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

QString JapaneseDate::label(const QDate &date)
{
    return written(date) + u'(' + weekdayName(date) + u')';
}

QString JapaneseDate::sqlLiteral(const QDate &date)
{
    return u'#' + written(date) + u'#';
}

QString JapaneseDate::iso(const QDate &date)
{
    // Written digit by digit: a conversion of a register writes millions of dates.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (date.isValid() && year >= 0 && year <= 9999) {
        const char16_t text[10] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
                                   char16_t(u'0' + year % 10), u'-', char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'-',
                                   char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
        return QString(reinterpret_cast<const QChar *>(text), 10);
    }
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

QString JapaneseDate::weekdayName(const QDate &date)
{
    static const char16_t names[] = u"月火水木金土日";
    return QString(QChar(names[date.dayOfWeek() - 1]));
}

QString JapaneseDate::longForm(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}
