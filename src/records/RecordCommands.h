#pragma once

#include "common/DateCheck.h"
#include "records/RecordEditing.h"
#include "records/RecordWindowState.h"

#include <QList>
#include <QString>
#include <functional>

// The commands of a record window (applications, customers): move, add, store, cancel, delete,
// the edit switch, the mode switch and leaving the record, with the questions and messages
// they bring. The window gives what was typed and shows what it is told to; the rows, the
// state and the words the user reads are the same in every record window.
class RecordCommands
{
public:
    using Move = RecordEditing::Move;

    // What the user reads: the window's record (出願, 顧客情報) in the messages, the title of
    // its messages, and the texts that differ from one window to the other.
    struct Words
    {
        QString title;
        QString storeFailed;           // followed by the reason
        QString removeFailed;          // followed by the reason
        struct Question
        {
            QString text;
            QString title;
        };
        QList<Question> removeQuestions; // every one answered Yes before a row is deleted
    };

    // What the window gives. Only typedBoxes, refuseDate and showState must be given; an empty
    // step means the window has nothing to do there.
    struct Window
    {
        // The record's boxes in the window's order, as typed.
        std::function<QList<DateCheck::Box>()> typedBoxes;
        // Points at the date box of column that the store refused.
        std::function<void(const QString &column)> refuseDate;
        // The offers of the present state.
        std::function<void()> showState;
        // The current record and the offers, after the row or its values changed; showState
        // when empty.
        std::function<void()> showRecord;
        // A list beside the boxes follows the current row again after a row was chosen there.
        std::function<void()> showListRow;
        // The boxes read the row again after a cancel or a conflict; rebind after an existing
        // row went back to its stored values (derived captions follow), else only the boxes.
        std::function<void(bool rebind)> showValues;
        // Input that waits outside the row (a grid cell's open editor) goes into it.
        std::function<void()> commitInput;
        // The current row was deleted elsewhere: shown, but no record to edit or delete.
        std::function<bool()> currentRowIsGone;
        // False when no record may be begun now (the window told why).
        std::function<bool()> mayAdd;
        // False when the database takes no records; offer: the user may be told what to do
        // instead (the window may then leave the record and change the database).
        std::function<bool(bool offer)> mayWrite;
        // Before the questions of a deletion (the bell).
        std::function<void()> beforeRemoving;
    };

    RecordCommands(RecordEditing editing, Words words, Window window);

    // A current row that is a record to edit or delete.
    bool hasCurrentRow() const;
    RecordWindowState::Offers offers() const;

    // The commands of the buttons and menus.
    void navigate(Move move);
    // A list beside the boxes chose a row: the record is left first, as with the buttons.
    void moveTo(int row);
    void switchEditing();
    void add();
    // The store command: the store-time checks, then the record and its companions written
    // together. False when refused or failed; what was typed stays.
    bool store();
    // A store that asks and tells nothing (a logout): a refusal or failure is written to the
    // error output instead.
    bool storeQuietly();
    void cancel();
    void remove();
    // The mode switch. A viewer becomes administrator unless writeRefusal (the database's
    // refusal of this role's writes) says why not; an administrator adding a record stores it
    // first (an untouched one goes) and becomes a viewer. False when the mode stays.
    bool changeMode(const QString &writeRefusal);
    // A role to which the database refuses every write works as a viewer, told once, at
    // connecting; an empty writeRefusal changes nothing.
    void followWriteRights(const QString &writeRefusal);

    // Before the current record is left (another row, another selection, another database):
    // an untouched new row goes, a new row is stored as the store command stores it, the
    // changes of an existing row are written and editing goes on. False when the store was
    // refused; the record then stays.
    bool leave();
    // Leaving for a closing window: what is pending is settled by storeOrDiscard, an
    // untouched new row goes.
    bool leave(const std::function<bool()> &storeOrDiscard);

private:
    RecordWindowState &state() const { return m_editing.state(); }
    QString moveRefusal(const QString &error) const;
    bool passesStoreChecks(bool showRefusal);
    bool write(bool showFailure);
    void showRecord();
    void showValues(bool rebind);
    void commitInput();

    RecordEditing m_editing;
    Words m_words;
    Window m_window;
};
