#pragma once

#include "deadlines/DeadlineKind.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ICalendarWriter.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The options of the commands over the deadline lists (deadlines, report): the database, the
// period, the lists, open or done, and the form of the output.
struct DeadlineOptions
{
    QString database;
    std::optional<std::pair<QString, QString>> within; // count, unit
    std::optional<std::pair<QString, QString>> range;  // from, to
    std::vector<DeadlineKind> kinds;
    DeadlineSearch::Show shown = DeadlineSearch::Show::All;
    QString format = QStringLiteral("text");
    int alarmDays = ICalendarWriter::defaultAlarmDays;

    // Reads the options; an empty text means they are usable, anything else is the usage error.
    QString parse(const QStringList &arguments);
    // Sets the period on the search, connects the database, searches, and shows the lists of
    // kinds open or done as asked. False with *error when any of it fails; a failure to open
    // leaves no search run. With readLists false the statements are only made ready
    // (DeadlineSearch::prepare), for a caller that reads the lists itself.
    bool search(DeadlineSearch &search, const std::vector<DeadlineKind> &shownKinds, QString *error, bool readLists = true) const;

    // exam, intermediate, annuity: how the command line names the lists.
    static QString kindName(DeadlineKind kind);
    static std::optional<DeadlineKind> kindNamed(const QString &name);
};
