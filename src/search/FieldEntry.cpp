/*
 * Resolves a field box entry to a column name through Schema and decides how, and whether, that
 * name may enter a joined statement.
 */
#include "search/FieldEntry.h"

#include "data/Schema.h"

QString FieldEntry::column(const QString &entry)
{
    return Schema::fieldTarget(entry).column;
}

QString FieldEntry::statementColumn(const QString &entry)
{
    const QString name = column(entry);
    if (name == QStringLiteral("整理番号") || name == QStringLiteral("請求項数"))
        return QStringLiteral("ord.") + name;
    return name;
}

bool FieldEntry::isDate(const QString &entry)
{
    return Schema::isDateColumn(entry);
}

// The prefix is dropped before the lookup and all three tables are searched, so the prefix does
// not restrict which table may match.
bool FieldEntry::namesJoinedColumn(const QString &entry)
{
    const QString name = column(entry);
    for (const QString &tableName : {Schema::applications, Schema::intermediate, Schema::annuities}) {
        for (const Schema::Column &c : Schema::table(tableName)->columns) {
            if (c.name == name)
                return true;
        }
    }
    return false;
}
