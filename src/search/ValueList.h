#pragma once

#include "files/SqlDialect.h"

#include <QString>
#include <QStringList>

#include <optional>

class FilterHistory;

// The values offered in the field search's value box: the distinct values that are not empty
// of the entry's column in the joined rows of the current selection, in the column's order.
// One query, which the database answers from the tables that the
// column and the conditions need: the joined rows themselves (on a mature register millions)
// are never read.
class ValueList
{
public:
    // An entry that names no joined column has no values and runs no query. Null, with *error,
    // when the database refuses the query.
    static std::optional<QStringList> values(const QString &connectionName, const FilterHistory &history,
                                             const QString &entry, QString *error);

    // The statement that reads them: the entry's column over the selection's FROM clause and
    // conditions (all applications at level 0).
    static QString statement(const FilterHistory &history, const QString &entry, SqlDialect dialect);
};
