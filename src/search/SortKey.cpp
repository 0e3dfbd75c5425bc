/*
 * Turns a field entry into a sort order and applies it only to rows that hold its column.
 */
#include "search/SortKey.h"

#include "data/RowSet.h"
#include "search/FieldEntry.h"

QString SortKey::of(const QString &entry, bool descending)
{
    return FieldEntry::column(entry) + (descending ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
}

bool SortKey::carries(const RowSet &rows, const QString &entry)
{
    const QString column = FieldEntry::column(entry);
    // An entry that yields no column name is refused before the lookup.
    return !column.isEmpty() && rows.columnIndex(column) >= 0;
}

bool SortKey::apply(RowSet &rows, const QString &entry, bool descending)
{
    if (!carries(rows, entry))
        return false;
    rows.sort(of(entry, descending));
    return true;
}
