#pragma once

#include <QString>
#include <functional>

class RowSet;

// A change to many rows of a row set, stored as one transaction: every changed row is stored,
// or, when the database refuses any of them, none is, the rows show what they held before and
// the row that was current is current again.
class BulkChange
{
public:
    // change sets values and deletes rows; nothing is written before it returns. False with
    // the database's reason when the change was refused.
    static bool apply(RowSet &rows, const std::function<void(RowSet &)> &change, QString *error);
};
