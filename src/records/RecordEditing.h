#pragma once

#include "records/RecordWindowState.h"

#include <QList>
#include <QString>
#include <functional>

class RowSet;

// What a record window (applications, customers) does to its rows when it moves, adds, stores,
// cancels or deletes, with the state those commands change. The window asks its questions,
// shows the messages and refreshes what it shows; the rules on the rows are the same in every
// record window.
class RecordEditing
{
public:
    enum class Move { First, Previous, Next, Last };

    // rows gives the window's row set of the moment (null when there is none); companions the
    // row sets stored and discarded together with the record (the main window's sub-lists).
    // What the window calls its record and its companions in messages: 出願, 中間処理, 年金.
    struct Names
    {
        QString record;
        QStringList companions;
    };
    RecordEditing(RecordWindowState &state, std::function<RowSet *()> rows,
                  std::function<QList<RowSet *>()> companions = {}, Names names = {});

    RecordWindowState &state() const { return m_state; }
    const Names &names() const { return m_names; }
    RowSet *rows() const;
    bool hasRows() const;
    bool hasCurrentRow() const;

    bool hasPendingChanges() const;
    // A new row into which nothing was written but its number.
    bool newRowIsBlank() const;

    // What leaving the record (to another row, another selection, a closed window) asks for.
    enum class Leaving {
        Nothing,        // nothing pending
        DropNewRow,     // an untouched new row goes as if cancelled
        StoreNewRow,    // a new row is stored as the store command stores it
        WriteChanges    // the changes of an existing row are written; editing goes on
    };
    Leaving leaving() const;
    // Leaves the record as leaving() asks, by the window's own commands: an untouched new row is
    // dropped, a new row stored, the changes of an existing row written. False when the store or
    // the write was refused; the record then stays.
    struct LeaveSteps
    {
        std::function<void()> dropNewRow;
        std::function<bool()> storeNewRow;
        std::function<bool()> writeChanges;
    };
    bool leave(const LeaveSteps &steps) const;

    // Next past the last row stays on the last row, previous before the first on the first. A
    // changed row is stored on the way; false with the reason when that store fails.
    bool move(Move move, QString *error);

    // The add command's part on the rows: the rows are put in number order, the new number is
    // one above the last row's (1 when there is none), a new row begins with that number and the
    // window is adding. Returns why no row can be added instead (nothing changes then).
    QString add();
    // Writes the record and its companions in one transaction, all of them or nothing. The
    // record must still stand (another desk may have deleted it meanwhile); a new row gets its
    // number from the database inside the transaction: the highest stored plus one, while no
    // other desk can store one, unless the user typed another number than the one proposed.
    // When another desk changed rows meanwhile, nothing is written and every pending edit is
    // set on the stored versions (RowSet::rebase): what was typed stays, the next write can
    // succeed. A record deleted elsewhere leaves the rows, and its sub-lists' edits are dropped.
    bool write(QString *error);
    // What the last write that failed met of another desk's changes.
    struct Conflict
    {
        bool happened = false;
        bool recordDeleted = false; // the record is gone; editing has ended
        QStringList lines;          // ConflictReport::lines
        QString details;            // every pending edit, for the user to copy back
    };
    const Conflict &lastConflict() const { return m_conflict; }
    // The message of that conflict, saying what was met and what the window does now.
    QString conflictMessage() const;
    // The number the last stored new row was shown with and the one it got, when they differ
    // (another desk stored the shown one first); both 0 otherwise.
    struct Renumbered
    {
        int shown = 0;
        int stored = 0;
    };
    const Renumbered &renumbered() const { return m_renumbered; }
    // After a successful write: a new row takes its place in number order and stays current.
    void stored();
    // Discards the pending changes of the record and its companions; a new row goes away.
    void cancel();
    // Deletes the current row from the database; the companions' pending changes go with it.
    bool remove(QString *error);

private:
    QList<RowSet *> companions() const;
    // Inside the storing transaction: the number of the new row, decided by the database.
    bool decideNumber(QString *error);
    void takeConflict();

    RecordWindowState &m_state;
    std::function<RowSet *()> m_rows;
    std::function<QList<RowSet *>()> m_companions;
    int m_proposedNumber = 0;
    Names m_names;
    Conflict m_conflict;
    Renumbered m_renumbered;
};
