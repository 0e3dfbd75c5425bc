#pragma once

#include "common/DateCheck.h"

#include <QString>

// The state and rules of a record window (applications, customers): browsing, editing or
// adding, the administrator or viewer mode, the total count and the number of a new row. The
// window only shows what this decides, so the rules are the same wherever a record is edited.
class RecordWindowState
{
public:
    enum class Mode { Administrator, Viewer };
    enum class Phase { Browsing, Editing, Adding };

    // The mode as sys.ini keeps it: 1 viewer, 0 administrator.
    static Mode modeFromFlag(int flag) { return flag == 1 ? Mode::Viewer : Mode::Administrator; }
    static int flagOf(Mode mode) { return mode == Mode::Viewer ? 1 : 0; }

    // idColumn numbers the rows (出願ID, 顧客ID) up to maxId.
    RecordWindowState(QString idColumn, int maxId);

    const QString &idColumn() const { return m_idColumn; }
    int maxId() const { return m_maxId; }

    Mode mode() const { return m_mode; }
    // Entering viewer mode locks the boxes; what was typed stays pending in the row.
    void setMode(Mode mode);
    Phase phase() const { return m_phase; }
    bool isAdding() const { return m_phase == Phase::Adding; }

    // The edit switch, between browsing and editing an existing row; refused while adding,
    // in viewer mode and without a current row.
    bool canSwitchEditing(bool hasCurrentRow) const;
    void switchEditing();

    int totalCount() const { return m_totalCount; }
    void setTotalCount(int count) { m_totalCount = count; }

    // The number the add command gives a new row: one above the highest number present (0
    // when there is none), or an empty refusal text replaced by why no row can be added.
    struct NewNumber
    {
        int number = 0;
        QString refusal;
    };
    NewNumber newNumber(int highestNumber) const;

    // The commands' effects on the phase and the total count.
    void added();
    void stored();
    // droppedNewRow: a row that was never stored went away with the cancel.
    void cancelled(bool droppedNewRow);
    // count rows deleted at once (a bulk deletion).
    void deleted(int count = 1);

    // What the window offers in the present state.
    struct Offers
    {
        bool boxesUnlocked = false;
        bool navigation = false;       // the four navigation buttons
        bool navigationMenu = false;   // the navigation menu entries, also offered while editing
        bool add = false;
        bool remove = false;
        bool store = false;
        bool cancel = false;
        bool editSwitch = false;
        bool entryDialogs = false;     // dialogs that add rows for the current record
        bool editingCommands = false;  // cut, paste, the deadline calculation, changes in the grids
        bool administratorButtons = false;
    };
    Offers offers(bool hasRows, bool hasCurrentRow) const;

    // The store-time check: the first of the record's date columns, in the window's order,
    // whose text is neither blank nor a date; empty when all are fine.
    static QString firstMalformedDate(const QList<DateCheck::Box> &recordBoxesInOrder);

private:
    QString m_idColumn;
    int m_maxId;
    Mode m_mode = Mode::Administrator;
    Phase m_phase = Phase::Browsing;
    int m_totalCount = 0;
};
