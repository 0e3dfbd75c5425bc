/*
 * Opens the customer table, sorting before it moves to the first row, so that row is first by
 * number.
 */
#include "customers/CustomerTable.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"

std::unique_ptr<RowSet> CustomerTable::open(QString *error)
{
    std::unique_ptr<RowSet> rows =
        RowSet::open(Connection::name, {QStringLiteral("select * FROM 顧客管理"), Schema::customers}, error);
    if (rows) {
        rows->sort(idColumn());
        rows->moveFirst();
    }
    return rows;
}
