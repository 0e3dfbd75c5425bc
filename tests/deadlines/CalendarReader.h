#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <libical/ical.h>

// Reads exported calendars back with a real iCalendar parser (libical).
namespace CalendarReader {

// What the parser reads back of one event.
struct ParsedEvent
{
    QString uid;
    QString summary;
    QString description;
    QDate start;
    QDate end;
    bool allDay = false;
    int alarmMinutesBefore = -1;
};

inline QList<ParsedEvent> parse(const QByteArray &calendar, QString *problem)
{
    QList<ParsedEvent> events;
    icalcomponent *root = icalparser_parse_string(calendar.constData());
    if (!root) {
        *problem = QStringLiteral("not a calendar");
        return events;
    }
    // The rules of RFC 5546 for the calendar's METHOD (PUBLISH needs an ORGANIZER in every
    // event, for one): a calendar that breaks them is refused by strict readers.
    if (!icalrestriction_check(root)) {
        *problem = QStringLiteral("libical's restriction check failed: ");
        const auto errorsOf = [problem](icalcomponent *c) {
            for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
                 p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
                *problem += QString::fromUtf8(icalproperty_get_xlicerror(p)) + u' ';
        };
        errorsOf(root);
        if (icalcomponent *e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT))
            errorsOf(e);
    }
    for (icalcomponent *e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        // Any property libical could not read is marked with an X-LIC-ERROR.
        if (icalcomponent_count_errors(e) > 0 && problem->isEmpty())
            *problem = QStringLiteral("libical found errors in an event");
        ParsedEvent p;
        p.uid = QString::fromUtf8(icalcomponent_get_uid(e));
        p.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        p.description = QString::fromUtf8(icalcomponent_get_description(e));
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const icaltimetype end = icalcomponent_get_dtend(e);
        p.allDay = start.is_date && end.is_date;
        p.start = QDate(start.year, start.month, start.day);
        p.end = QDate(end.year, end.month, end.day);
        if (icalcomponent *alarm = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT)) {
            const icaltriggertype trigger = icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            p.alarmMinutesBefore = -icaldurationtype_as_int(trigger.duration) / 60;
        }
        events.append(p);
    }
    icalcomponent_free(root);
    return events;
}

} // namespace CalendarReader
