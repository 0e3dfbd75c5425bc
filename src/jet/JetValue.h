#pragma once

#include "data/Schema.h"
#include "files/SqlDialect.h"
#include "jet/JetReader.h"

#include <QString>
#include <QVariant>

#include <optional>

// A value read from an Access file as a Harvelon register holds it.
class JetValue
{
public:
    // For a column of the register: integers within the column's range (a text of digits or
    // a whole Double is taken as its number), texts as they stand (a number as its decimal
    // text), dates as QDate (a text in an accepted spelling is read as its date; the time of a
    // Date/Time is dropped and *timeDropped set). nullopt with the reason, in Japanese, when
    // the register cannot hold it.
    static std::optional<QVariant> forColumn(const QVariant &value, const Schema::Column &column, bool *timeDropped, QString *why);

    // How the target is given a value of forColumn(), or a carried-along value as read: dates
    // as the file's ISO text or the server's date, a date with its time as text, Yes/No as 0
    // or 1 in the file.
    static QVariant bound(const QVariant &value, SqlDialect target);

    // The declaration of a carried-along column of this Access type on the target.
    static QString declaration(JetReader::Type type, SqlDialect target);
};
