#pragma once

#include "deadlines/DeadlineEvent.h"

#include <QList>
#include <optional>

class DeadlineSearch;

// The deadlines that the lists of a search show, one event a listed row, with what the
// calendar tells besides: the application number and the date the event occurred.
// The database is known by its file, as the connection names it.
class DeadlineEvents
{
public:
    static std::optional<QList<DeadlineEvent>> collect(const DeadlineSearch &search, const QList<DeadlineKind> &kinds,
                                                       const QString &connectionName, QString *error);
};
