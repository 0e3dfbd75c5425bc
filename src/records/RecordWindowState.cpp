/*
 * Holds the phase, mode and total count of a record window and derives from them what the window
 * may offer. The commands report their outcome through added(), stored(), cancelled() and
 * deleted(), which change phase or count without checking anything; offers(), canSwitchEditing()
 * and newNumber() are what a caller asks beforehand. No row or widget is touched here, so the
 * presence of rows and the highest number come in as arguments.
 */
#include "records/RecordWindowState.h"

#include "data/Schema.h"

RecordWindowState::RecordWindowState(QString idColumn, int maxId)
    : m_idColumn(std::move(idColumn))
    , m_maxId(maxId)
{
}

void RecordWindowState::setMode(Mode mode)
{
    m_mode = mode;
    // Adding is kept in viewer mode too, so a new row still ends with stored() or cancelled().
    if (m_mode == Mode::Viewer && m_phase == Phase::Editing)
        m_phase = Phase::Browsing;
}

bool RecordWindowState::canSwitchEditing(bool hasCurrentRow) const
{
    return m_mode == Mode::Administrator && m_phase != Phase::Adding && hasCurrentRow;
}

void RecordWindowState::switchEditing()
{
    if (m_phase == Phase::Adding)
        return;
    // Neither the mode nor a current row is checked here; canSwitchEditing() answers for both.
    m_phase = m_phase == Phase::Browsing ? Phase::Editing : Phase::Browsing;
}

RecordWindowState::NewNumber RecordWindowState::newNumber(int highestNumber) const
{
    NewNumber result;
    result.number = highestNumber + 1;
    // Either limit refuses. With a maximum of 100, a highest number of 99 gives 100 and passes
    // while fewer than 100 rows are counted; a highest number of 100 gives 101 and is refused.
    if (result.number > m_maxId || m_totalCount >= m_maxId)
        result.refusal = QStringLiteral("%1が上限の%2に達しているため、これ以上追加できません。").arg(m_idColumn).arg(m_maxId);
    return result;
}

void RecordWindowState::added()
{
    m_phase = Phase::Adding;
    m_totalCount += 1;
}

void RecordWindowState::stored()
{
    m_phase = Phase::Browsing;
}

void RecordWindowState::cancelled(bool droppedNewRow)
{
    // Takes back the one that added() counted; cancelling changes to an existing row leaves the
    // count alone.
    if (droppedNewRow)
        m_totalCount -= 1;
    m_phase = Phase::Browsing;
}

void RecordWindowState::deleted(int count)
{
    m_totalCount -= count;
}

RecordWindowState::Offers RecordWindowState::offers(bool hasRows, bool hasCurrentRow) const
{
    Offers offers;
    const bool administrator = m_mode == Mode::Administrator;
    offers.administratorButtons = administrator;
    offers.entryDialogs = administrator && hasCurrentRow;
    switch (m_phase) {
    case Phase::Browsing:
        offers.navigation = hasRows;
        offers.navigationMenu = hasRows;
        offers.add = administrator;
        offers.remove = administrator && hasCurrentRow;
        offers.editSwitch = canSwitchEditing(hasCurrentRow);
        break;
    case Phase::Editing:
        offers.boxesUnlocked = true;
        // The menu moves on from a row being edited; its changes are stored on the way.
        offers.navigationMenu = hasRows;
        offers.store = true;
        offers.cancel = true;
        // Offered without asking for a current row, so that editing can still be ended when there
        // is none.
        offers.editSwitch = true;
        offers.editingCommands = true;
        break;
    case Phase::Adding:
        offers.boxesUnlocked = true;
        offers.store = true;
        offers.cancel = true;
        offers.editingCommands = true;
        break;
    }
    return offers;
}

QString RecordWindowState::firstMalformedDate(const QList<DateCheck::Box> &recordBoxesInOrder)
{
    QList<DateCheck::Box> dateBoxes;
    for (const DateCheck::Box &box : recordBoxesInOrder) {
        // Other columns may hold free text and must not be checked as dates; the order of the
        // boxes is kept.
        if (Schema::isDateColumn(box.column))
            dateBoxes.append(box);
    }
    return DateCheck::firstMalformed(dateBoxes);
}
