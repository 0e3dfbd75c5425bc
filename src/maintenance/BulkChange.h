#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class RowSet;

// A change to many rows of a row set, made in one transaction of its own that reads every row
// as its table holds it when the command runs (held against other desks until the end) and
// writes it by key: another desk's store since the selection was read is no refusal, and what
// it stored is changed as it now stands. Every change is stored or, when the database refuses
// any of them, none is: the rows then show what they held before and the row that was current
// is current still, since the walk moves nothing in the set.
class BulkChange
{
public:
    // What the command does to one row, given the row's values as stored now (by column).
    struct Step
    {
        enum class Kind { Keep, Change, Delete, Stop };
        Kind kind = Kind::Keep;
        QHash<int, QVariant> changes; // of Change: the new values by column
    };
    using RowStep = std::function<Step(int row, const QVector<QVariant> &stored)>;

    // Walks the rows from the first. A row that another desk deleted meanwhile is passed over
    // and leaves the set; Stop ends the walk, and what came before it is stored. False with the
    // database's reason when the change was refused.
    static bool apply(RowSet &rows, const RowStep &step, QString *error);
};
