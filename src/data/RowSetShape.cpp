#include "data/RowSetShape.h"

#include "data/Schema.h"
#include "files/SqlName.h"

#include <algorithm>

QString RowSetShape::keyColumn() const
{
    return Schema::keyOf(source.table);
}

QString RowSetShape::quotedName(const QString &name) const
{
    return SqlName::quoted(name, dialect);
}

QString RowSetShape::wrapped(const QString &statement, const QString &select, const QString &condition) const
{
    // The statement ends on a line of its own, so that a comment at its end comments out nothing.
    QString query = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM (") + statement + QStringLiteral("\n) AS rowset");
    if (!condition.isEmpty())
        query += QStringLiteral(" WHERE ") + condition;
    return query;
}

QVector<int> RowSetShape::tableColumns() const
{
    QVector<int> result;
    for (int c = 0; c < columns.size(); ++c) {
        if (std::none_of(distinctKeys.cbegin(), distinctKeys.cend(), [&](int k) { return keyColumns[k] == c; }))
            result.append(c);
    }
    return result;
}

QVector<int> RowSetShape::ownColumns() const
{
    QVector<int> result;
    const Schema::Table *table = Schema::table(source.table);
    for (int c = 0; c < columns.size(); ++c) {
        if (table && std::any_of(table->columns.begin(), table->columns.end(),
                                 [&](const Schema::Column &col) { return col.name == columns[c]; }))
            result.append(c);
    }
    return result;
}
