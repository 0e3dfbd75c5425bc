#include "search/ValueList.h"

#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "data/ValueText.h"
#include "files/DatabaseError.h"
#include "records/FilterHistory.h"
#include "records/JoinedQuery.h"
#include "search/FieldEntry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString ValueList::statement(const FilterHistory &history, const QString &entry, SqlDialect dialect)
{
    // A step's statement is the joined query's select list (in a report, with columns added)
    // followed by its FROM clause and the conditions of the steps.
    const QString tail = history.level() > 0 ? JoinedQuery::fromOn(history.statement()) : JoinedQuery::fromClause();
    const QString column = FieldEntry::statementColumn(entry);
    // A number is never an empty text; the server would not compare it with one.
    const Schema::FieldTarget target = Schema::fieldTarget(entry);
    const QString notEmpty = Schema::kindOf(target.table, target.column) == Schema::Kind::Integer
                                 ? column + QStringLiteral(" IS NOT NULL")
                                 : column + QStringLiteral(" <> ''");
    const QString conditions = tail + (history.level() > 0 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + notEmpty;
    // DISTINCT lets the database leave out the joins that neither the column nor a condition
    // needs. The order is given outside: on the distinct query itself it would make the
    // database walk those joins, row by joined row. The server's texts are told apart by their
    // folded form, as the file's are, and one spelling of each is listed.
    const QString listed = !Schema::isTextColumn(target.column) || dialect == SqlDialect::Sqlite
                               ? QStringLiteral("select distinct ") + column + conditions
                               : QStringLiteral("select min(%1) AS %2%3 GROUP BY %4")
                                     .arg(column, FieldEntry::column(entry), conditions, SqlDialects::folded(column, dialect));
    return QStringLiteral("select * FROM (") + listed + QStringLiteral(") AS listed ORDER BY 1");
}

std::optional<QStringList> ValueList::values(const QString &connectionName, const FilterHistory &history,
                                             const QString &entry, QString *error)
{
    if (!FieldEntry::namesJoinedColumn(entry))
        return QStringList();
    const SqlDialect dialect = SqlDialects::ofConnection(connectionName);
    const QString sql = StatementTranslator::translate(statement(history, entry, dialect), error, dialect);
    if (sql.isEmpty())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    QStringList list;
    while (query.next())
        list.append(ValueText::display(FieldEntry::column(entry), query.value(0)));
    if (query.lastError().isValid()) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    return list;
}
