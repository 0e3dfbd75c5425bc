#include "records/RecordEditing.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTransaction.h"

#include <algorithm>

RecordEditing::RecordEditing(RecordWindowState &state, std::function<RowSet *()> rows,
                             std::function<QList<RowSet *>()> companions)
    : m_state(state)
    , m_rows(std::move(rows))
    , m_companions(std::move(companions))
{
}

RowSet *RecordEditing::rows() const
{
    return m_rows();
}

QList<RowSet *> RecordEditing::companions() const
{
    QList<RowSet *> sets;
    if (m_companions) {
        for (RowSet *set : m_companions()) {
            if (set)
                sets.append(set);
        }
    }
    return sets;
}

bool RecordEditing::hasRows() const
{
    const RowSet *set = rows();
    return set && set->count() > 0;
}

bool RecordEditing::hasCurrentRow() const
{
    const RowSet *set = rows();
    return set && set->hasCurrent();
}

RecordWindowState::Offers RecordEditing::offers() const
{
    return m_state.offers(hasRows(), hasCurrentRow());
}

bool RecordEditing::hasPendingChanges() const
{
    const RowSet *set = rows();
    const QList<RowSet *> others = companions();
    return (set && set->hasPendingChanges())
           || std::any_of(others.begin(), others.end(), [](const RowSet *other) { return other->hasPendingChanges(); });
}

bool RecordEditing::newRowIsBlank() const
{
    const RowSet *set = rows();
    const QList<RowSet *> others = companions();
    if (!set || !set->isAdding()
        || std::any_of(others.begin(), others.end(), [](const RowSet *other) { return other->hasPendingChanges(); }))
        return false;
    const QStringList &columns = set->columns();
    return std::all_of(columns.begin(), columns.end(),
                       [&](const QString &column) { return column == m_state.idColumn() || set->isNull(column); });
}

RecordEditing::Leaving RecordEditing::leaving() const
{
    if (newRowIsBlank())
        return Leaving::DropNewRow;
    if (!hasPendingChanges())
        return Leaving::Nothing;
    return m_state.isAdding() ? Leaving::StoreNewRow : Leaving::WriteChanges;
}

bool RecordEditing::leave(const LeaveSteps &steps) const
{
    switch (leaving()) {
    case Leaving::Nothing:
        return true;
    case Leaving::DropNewRow:
        steps.dropNewRow();
        return true;
    case Leaving::StoreNewRow:
        return steps.storeNewRow();
    case Leaving::WriteChanges:
        return steps.writeChanges();
    }
    return false;
}

bool RecordEditing::move(Move move, QString *error)
{
    RowSet *set = rows();
    if (!set || set->count() == 0)
        return true;
    switch (move) {
    case Move::First:
        return set->moveFirst(error);
    case Move::Previous:
        return set->movePrevious(error) && (set->hasCurrent() || set->moveFirst(error));
    case Move::Next:
        return set->moveNext(error) && (set->hasCurrent() || set->moveLast(error));
    case Move::Last:
        return set->moveLast(error);
    }
    return true;
}

QString RecordEditing::add()
{
    RowSet *set = rows();
    if (!set)
        return QString();
    // The current row's change is stored before anything moves: a row that cannot be stored
    // stays current with its change, and no number is given.
    QString error;
    if (!set->update(&error))
        return error;
    int highest = 0;
    if (set->count() > 0) {
        set->sort(m_state.idColumn());
        if (!set->moveLast(&error))
            return error;
        highest = set->value(m_state.idColumn()).toInt();
    }
    const RecordWindowState::NewNumber number = m_state.newNumber(highest);
    if (!number.refusal.isEmpty())
        return number.refusal;
    if (!set->addNew(&error))
        return error;
    set->setValue(m_state.idColumn(), number.number);
    m_state.added();
    return QString();
}

bool RecordEditing::write(QString *error) const
{
    if (RowSetTransaction::storeTogether(QList<RowSet *>{rows()} + companions(), Connection::name, error))
        return true;
    // Another desk changed the application itself: the record shows what is stored now, as a
    // row stored alone does, while the sub-lists keep their pending changes.
    RowSet *set = rows();
    if (set && !set->isBatch() && set->lastConflict().happened)
        set->refresh(set->lastConflict().identity, error);
    return false;
}

RecordEditing::Conflict RecordEditing::lastConflict() const
{
    Conflict conflict;
    QStringList typed;
    const auto take = [&typed](const RowSet *set) {
        for (const auto &[column, value] : set->lastConflict().typed)
            typed.append(QStringLiteral("%1: %2").arg(column, value.toString()));
    };
    if (const RowSet *set = rows(); set && set->lastConflict().happened) {
        conflict.inRecord = true;
        take(set);
    } else {
        // The record was written before the sub-lists: only when it met no change did they
        // have their turn.
        for (const RowSet *other : companions()) {
            if (other && other->lastConflict().happened) {
                conflict.inSubList = true;
                take(other);
                break;
            }
        }
    }
    conflict.typed = typed.join(u'\n');
    return conflict;
}

void RecordEditing::stored()
{
    RowSet *set = rows();
    // Sorting keeps the current row current.
    if (set && m_state.isAdding())
        set->sort(m_state.idColumn());
    m_state.stored();
}

void RecordEditing::cancel()
{
    RowSet *set = rows();
    const bool droppedNewRow = set && set->isAdding();
    if (set)
        set->cancelUpdate();
    for (RowSet *other : companions())
        other->cancelUpdate();
    m_state.cancelled(droppedNewRow);
}

bool RecordEditing::remove(QString *error)
{
    RowSet *set = rows();
    if (!set || !set->remove(error))
        return false;
    m_state.deleted();
    return true;
}
