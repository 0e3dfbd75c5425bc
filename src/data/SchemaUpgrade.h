#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Brings a file made by an earlier version to the declarations of Schema: there the text
// columns compared with regard to case, so that "p2016-0001" did not find P2016-0001. A table
// whose text columns do not all ignore case is rebuilt with Schema's declarations, keeping its
// rows with their row identities, any further columns, its indexes and triggers and its
// AUTOINCREMENT counter. All tables are rebuilt in one transaction, or none is. A server
// register of an earlier version declared its text columns citext, which folds more than ASCII
// case: they become text, and its docket indexes are made on the folded docket number.
class SchemaUpgrade
{
public:
    // Expects every declared table and column to be present (Schema::verify). True when
    // nothing needed doing or the upgrade is committed; false with the reason otherwise, and
    // the file is as it was.
    static bool apply(QSqlDatabase db, QString *error);
    // Whether apply() would rebuild a table of a file; it reads the declarations only. nullopt with the
    // reason when they cannot be read.
    static std::optional<bool> isNeeded(QSqlDatabase db, QString *error);
};
