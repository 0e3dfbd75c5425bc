#include "records/RecordEditing.h"

#include "data/ConflictReport.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetTransaction.h"
#include "files/DatabaseError.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

RecordEditing::RecordEditing(RecordWindowState &state, std::function<RowSet *()> rows,
                             std::function<QList<RowSet *>()> companions, Names names)
    : m_state(state)
    , m_rows(std::move(rows))
    , m_companions(std::move(companions))
    , m_names(std::move(names))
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
    m_proposedNumber = number.number;
    m_state.added();
    return QString();
}

bool RecordEditing::write(QString *error)
{
    m_conflict = Conflict();
    m_renumbered = Renumbered();
    RowSet *set = rows();
    const bool adding = set && set->isAdding();
    const RowSetTransaction::Step first = [&](QString *reason) {
        // Rows of a sub-list are stored only for a record that still stands.
        return adding ? decideNumber(reason) : !set || set->holdCurrent(reason);
    };
    if (RowSetTransaction::storeTogether(QList<RowSet *>{set} + companions(), Connection::name, error, first))
        return true;
    m_renumbered = Renumbered();
    const QList<RowSet *> others = companions();
    const bool met = (set && set->lastConflict().happened)
                     || std::any_of(others.begin(), others.end(), [](const RowSet *other) { return other->lastConflict().happened; });
    if (!met)
        return false;
    // Nothing was written: every pending edit is set on what the other desks stored, so that
    // what was typed stays and the next store can succeed.
    const qint64 record = set && set->hasCurrent() ? set->identityAt(set->position()) : 0;
    if (set)
        set->rebase(error);
    for (RowSet *other : others)
        other->rebase(error);
    // A record without changes of its own that was deleted elsewhere leaves the rows as well.
    if (set && record != 0 && set->rowOfIdentity(record) >= 0 && set->lastConflict().deleted)
        set->refresh(record, error);
    takeConflict();
    m_conflict.recordDeleted = set && record != 0 && set->rowOfIdentity(record) < 0;
    if (m_conflict.recordDeleted) {
        // The sub-lists of a record that is gone have nowhere to be stored: what was typed
        // into them is in the details, and editing ends.
        for (RowSet *other : others)
            other->cancelUpdate();
        m_state.cancelled(false);
        m_state.deleted();
    }
    return false;
}

QString RecordEditing::conflictMessage() const
{
    if (m_conflict.recordDeleted)
        return QStringLiteral("この%1は他の端末で削除されています。何も登録していません。\n"
                              "入力した内容は詳細にあります。編集を終えます。")
            .arg(m_names.record);
    QStringList text{QStringLiteral("他の端末が先に変更したため、何も登録していません。")};
    for (const QString &line : m_conflict.lines)
        text.append(QStringLiteral("  ") + line);
    text.append(QStringLiteral("入力した内容は画面にそのまま残しています（一覧は詳細にあります）。"
                               "入力していない項目には、他の端末が登録した内容を表示しています。"));
    text.append(QStringLiteral("もう一度「登録」を押すと、入力した内容で登録します。"
                               "「取消」を押すと、入力した内容を捨てて最新の内容を表示します。"));
    return text.join(u'\n');
}

void RecordEditing::takeConflict()
{
    QList<ConflictReport::Part> parts{{m_names.record, rows(), true}};
    const QList<RowSet *> all = m_companions ? m_companions() : QList<RowSet *>();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i])
            parts.append({m_names.companions.value(i), all[i]});
    }
    const ConflictReport report(parts);
    m_conflict.happened = true;
    m_conflict.lines = report.lines();
    m_conflict.details = report.details();
}

bool RecordEditing::decideNumber(QString *error)
{
    RowSet *set = rows();
    const QString &column = m_state.idColumn();
    // A number the user typed instead of the proposed one is the user's.
    if (set->value(column).toString().trimmed() != QString::number(m_proposedNumber))
        return true;
    QSqlDatabase db = QSqlDatabase::database(Connection::name, false);
    const SqlDialect dialect = SqlDialects::of(db);
    QSqlQuery query(db);
    const auto refused = [&] {
        if (error)
            *error = DatabaseError::of(query);
        return false;
    };
    // Desks adding at the same time take their numbers one after the other: on a file the
    // storing transaction holds the write lock already; on the server a lock of the table's
    // numbering, held until the commit, keeps other adders (and only them) waiting.
    if (dialect == SqlDialect::Postgres) {
        if (!query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))")))
            return refused();
        query.addBindValue(set->table() + u'.' + column);
        if (!query.exec())
            return refused();
    }
    if (!query.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(SqlName::quoted(column, dialect), SqlName::quoted(set->table(), dialect)))
        || !query.next())
        return refused();
    const int number = query.value(0).toInt() + 1;
    if (number > m_state.maxId()) {
        if (error)
            *error = QStringLiteral("%1が上限の%2に達しているため、これ以上追加できません。").arg(column).arg(m_state.maxId());
        return false;
    }
    if (number != m_proposedNumber) {
        set->setValue(column, number);
        m_renumbered = {m_proposedNumber, number};
        m_proposedNumber = number;
    }
    return true;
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
    // The sub-lists' edits of a deleted record have nowhere to be stored.
    for (RowSet *other : companions())
        other->cancelUpdate();
    m_state.deleted();
    return true;
}
