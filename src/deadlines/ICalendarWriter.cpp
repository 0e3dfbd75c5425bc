#include "deadlines/ICalendarWriter.h"

#include "law/LegalDeadline.h"

#include <QCryptographicHash>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
constexpr int kMaxOctets = 75;

QString kindMark(DeadlineKind kind)
{
    switch (kind) {
    case DeadlineKind::Examination:
        return QStringLiteral("【審査】");
    case DeadlineKind::Intermediate:
        return QStringLiteral("【中間】");
    case DeadlineKind::Annuity:
        break;
    }
    return QStringLiteral("【年金】");
}

QString basicDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString description(const DeadlineEvent &event)
{
    QStringList lines;
    if (!event.applicant.isEmpty())
        lines.append(QStringLiteral("出願人：") + event.applicant);
    if (!event.title.isEmpty())
        lines.append(QStringLiteral("名称：") + event.title);
    if (!event.applicationNumber.isEmpty())
        lines.append(QStringLiteral("出願番号：") + event.applicationNumber);
    if (event.occurred.isValid())
        lines.append((event.kind == DeadlineKind::Examination ? QStringLiteral("出願日：") : QStringLiteral("発生日："))
                     + shownDate(event.occurred));
    lines.append(QStringLiteral("期限日：") + shownDate(event.date));
    // A deadline stored on a closed day ends on the next open day: the calendar names that day.
    const LegalDeadline legal(event.date);
    if (legal.moved())
        lines.append(QStringLiteral("法定期限日：%1（%2）").arg(shownDate(legal.legal()), legal.note()));
    return lines.join(u'\n');
}

} // namespace

QString ICalendarWriter::summary(const DeadlineEvent &event)
{
    QString text = (event.done ? QStringLiteral("【済】") : QString()) + kindMark(event.kind)
                   + (event.docket.isEmpty() ? QStringLiteral("（整理番号なし）") : event.docket);
    switch (event.kind) {
    case DeadlineKind::Examination:
        text += QStringLiteral(" 審査請求期限");
        break;
    case DeadlineKind::Intermediate:
        // The entry names its deadline itself (審尋, PCT国内移行期限（優先日から） …).
        text += u' ' + (event.subject.isEmpty() ? QStringLiteral("中間処理期限") : event.subject);
        break;
    case DeadlineKind::Annuity:
        text += event.subject.isEmpty() ? QStringLiteral(" 年金納付期限") : QStringLiteral(" 第%1年分 納付期限").arg(event.subject);
        break;
    }
    return text;
}

QString ICalendarWriter::uid(const DeadlineEvent &event)
{
    // The deadline's own row in its database: two applications with one docket, or without
    // one, on the same day are two events, and an entry keeps its UID when its text changes.
    static const char *const kinds[] = {"exam", "intermediate", "annuity"};
    const QByteArray database = QCryptographicHash::hash(event.database.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("%1-%2-%3@harvelon").arg(QLatin1String(kinds[int(event.kind)])).arg(event.row).arg(QLatin1String(database));
}

QString ICalendarWriter::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray ICalendarWriter::folded(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    int room = kMaxOctets;
    while (utf8.size() - start > room) {
        qsizetype cut = start + room;
        // Never between the bytes of one character: step back over continuation bytes.
        while (cut > start && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(start, cut - start) + kLineEnd + ' ';
        start = cut;
        room = kMaxOctets - 1; // the leading space of a continuation line counts
    }
    out += utf8.mid(start) + kLineEnd;
    return out;
}

QByteArray ICalendarWriter::write(const QList<DeadlineEvent> &events, int alarmDays, const QDateTime &stamp)
{
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QByteArray out;
    auto line = [&out](const QString &text) { out += folded(text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Harvelon//Harvelon " HARVELON_VERSION "//JA"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    // No METHOD: the file is a calendar to import, not a scheduling message, and a published
    // one would need an ORGANIZER in every event, which a register of deadlines has none of.
    line(QStringLiteral("X-WR-CALNAME:") + escaped(QStringLiteral("Harvelon 期限")));
    for (const DeadlineEvent &event : events) {
        const QString title = escaped(summary(event));
        line(QStringLiteral("BEGIN:VEVENT"));
        line(QStringLiteral("UID:") + uid(event));
        line(QStringLiteral("DTSTAMP:") + stampText);
        // All-day: a date with no time, so no time zone can move it to another day.
        line(QStringLiteral("DTSTART;VALUE=DATE:") + basicDate(event.date));
        line(QStringLiteral("DTEND;VALUE=DATE:") + basicDate(event.date.addDays(1)));
        line(QStringLiteral("SUMMARY:") + title);
        line(QStringLiteral("DESCRIPTION:") + escaped(description(event)));
        line(QStringLiteral("TRANSP:TRANSPARENT"));
        // What is done needs no reminder.
        if (alarmDays >= 0 && !event.done) {
            line(QStringLiteral("BEGIN:VALARM"));
            line(QStringLiteral("ACTION:DISPLAY"));
            line(QStringLiteral("DESCRIPTION:") + title);
            line(QStringLiteral("TRIGGER:-P%1D").arg(alarmDays));
            line(QStringLiteral("END:VALARM"));
        }
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
    return out;
}
