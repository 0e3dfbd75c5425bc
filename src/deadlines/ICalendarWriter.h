#pragma once

#include "deadlines/DeadlineEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// Deadlines as an iCalendar file (RFC 5545): one all-day event a deadline with an alarm some
// days before; a done deadline is marked 【済】 and has no alarm. The UID of an event comes from
// the deadline's own row and its database, so it is unique in an export and the same in the
// next, and a calendar that imports a later export updates its events instead of doubling them.
class ICalendarWriter
{
public:
    static constexpr int defaultAlarmDays = 7;

    static QByteArray write(const QList<DeadlineEvent> &events, int alarmDays, const QDateTime &stamp);

    static QString summary(const DeadlineEvent &event);
    static QString uid(const DeadlineEvent &event);
    // A TEXT value with backslashes, semicolons, commas and line breaks escaped.
    static QString escaped(const QString &text);
    // A content line folded so that no line exceeds 75 octets, never inside a UTF-8 character;
    // every line ends with CR LF.
    static QByteArray folded(const QString &line);
};
