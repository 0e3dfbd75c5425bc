#include "records/RecordCommands.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/RowSet.h"

namespace {
const QString kAddRefused = QStringLiteral("新規追加エラー");
const QString kConflictTitle = QStringLiteral("他の端末による変更");
const QString kModeTitle = QStringLiteral("閲覧者モード");
} // namespace

RecordCommands::RecordCommands(RecordEditing editing, Words words, Window window)
    : m_editing(std::move(editing))
    , m_words(std::move(words))
    , m_window(std::move(window))
{
}

bool RecordCommands::hasCurrentRow() const
{
    return m_editing.hasCurrentRow() && !(m_window.currentRowIsGone && m_window.currentRowIsGone());
}

RecordWindowState::Offers RecordCommands::offers() const
{
    return state().offers(m_editing.hasRows(), hasCurrentRow());
}

void RecordCommands::showRecord()
{
    if (m_window.showRecord)
        m_window.showRecord();
    else
        m_window.showState();
}

void RecordCommands::showValues(bool rebind)
{
    if (m_window.showValues)
        m_window.showValues(rebind);
}

void RecordCommands::commitInput()
{
    if (m_window.commitInput)
        m_window.commitInput();
}

QString RecordCommands::moveRefusal(const QString &error) const
{
    return QStringLiteral("表示中の%1を登録できないため移動できません。\n%2").arg(m_editing.names().record, error);
}

void RecordCommands::navigate(Move move)
{
    if (!m_editing.hasRows() || state().isAdding() || !leave())
        return;
    QString error;
    if (!m_editing.move(move, &error))
        UiServices::messages().warn(moveRefusal(error), m_words.title);
    showRecord();
}

void RecordCommands::moveTo(int row)
{
    RowSet *rows = m_editing.rows();
    if (!rows || row == rows->position())
        return;
    // A new record is stored or cancelled before another is shown, as with the buttons.
    QString error;
    if (!state().isAdding() && leave() && !rows->moveTo(row, &error))
        UiServices::messages().warn(moveRefusal(error), m_words.title);
    if (m_window.showListRow)
        m_window.showListRow();
    showRecord();
}

void RecordCommands::switchEditing()
{
    if (!state().canSwitchEditing(hasCurrentRow()))
        return;
    // Locked grids take nothing from an editor: what it holds goes into its row first.
    commitInput();
    state().switchEditing();
    m_window.showState();
}

void RecordCommands::add()
{
    if (m_window.mayAdd && !m_window.mayAdd())
        return;
    if (!m_editing.rows() || state().isAdding() || !leave())
        return;
    const QString refusal = m_editing.add();
    if (!refusal.isEmpty()) {
        UiServices::messages().warn(refusal, kAddRefused);
        return;
    }
    showRecord();
}

bool RecordCommands::passesStoreChecks(bool showRefusal)
{
    const QString malformed = RecordWindowState::firstMalformedDate(m_window.typedBoxes());
    if (malformed.isEmpty())
        return true;
    if (showRefusal)
        m_window.refuseDate(malformed);
    return false;
}

bool RecordCommands::write(bool showFailure)
{
    if (m_window.mayWrite && !m_window.mayWrite(showFailure))
        return false;
    Messages &messages = UiServices::messages();
    QString error;
    if (m_editing.write(&error)) {
        if (const RecordEditing::Renumbered renumbered = m_editing.renumbered(); renumbered.stored != 0) {
            const QString &id = state().idColumn();
            messages.inform(QStringLiteral("%1 %2 は他の端末が先に登録したため、この%3は%1 %4 で登録しました。")
                                .arg(id)
                                .arg(renumbered.shown)
                                .arg(m_editing.names().record)
                                .arg(renumbered.stored),
                            m_words.title);
        }
        return true;
    }
    const RecordEditing::Conflict &conflict = m_editing.lastConflict();
    if (conflict.happened) {
        // What was typed stays in the boxes and grids; the cells nobody typed into show what
        // the other desk stored. A record that is gone leaves editing.
        showValues(false);
        if (conflict.recordDeleted) {
            showValues(true);
            showRecord();
        }
        if (showFailure)
            messages.warn(m_editing.conflictMessage(), kConflictTitle, conflict.details);
        else
            qWarning("%s", qUtf8Printable(m_editing.conflictMessage()));
    } else if (showFailure) {
        messages.warn(m_words.storeFailed + u'\n' + error, m_words.title);
    } else {
        qWarning("%s", qUtf8Printable(error));
    }
    return false;
}

bool RecordCommands::store()
{
    if (!passesStoreChecks(true) || !write(true))
        return false;
    // A new record takes its place in number order and stays shown; the boxes lock.
    m_editing.stored();
    showRecord();
    return true;
}

bool RecordCommands::storeQuietly()
{
    return passesStoreChecks(false) && write(false);
}

void RecordCommands::cancel()
{
    // The boxes show the stored values again, or the record shown before a new one.
    const bool wasAdding = state().isAdding();
    m_editing.cancel();
    showValues(!wasAdding);
    showRecord();
}

void RecordCommands::remove()
{
    if (!hasCurrentRow())
        return;
    if (m_window.beforeRemoving)
        m_window.beforeRemoving();
    Messages &messages = UiServices::messages();
    for (const Words::Question &question : m_words.removeQuestions) {
        if (!messages.confirm(question.text, question.title))
            return;
    }
    QString error;
    if (!m_editing.remove(&error)) {
        messages.warn(m_words.removeFailed + u'\n' + error, m_words.title);
        return;
    }
    // Without records the window offers a new one at once.
    if (m_editing.rows()->count() == 0) {
        add();
        return;
    }
    showRecord();
}

bool RecordCommands::changeMode(const QString &writeRefusal)
{
    // Either way the grids change their editability under an open editor, which would then lose
    // its text: it goes into its row first, to be stored with the record.
    commitInput();
    if (state().mode() == RecordWindowState::Mode::Viewer) {
        if (!writeRefusal.isEmpty()) {
            UiServices::messages().warn(QStringLiteral("管理者モードにはできません。\n") + writeRefusal, kModeTitle);
            return false;
        }
        state().setMode(RecordWindowState::Mode::Administrator);
        return true;
    }
    // A viewer cannot store or cancel: a new record is stored before the mode changes.
    if (state().isAdding() && !m_editing.newRowIsBlank() && !store())
        return false;
    if (state().isAdding())
        cancel();
    state().setMode(RecordWindowState::Mode::Viewer);
    return true;
}

void RecordCommands::followWriteRights(const QString &writeRefusal)
{
    if (writeRefusal.isEmpty())
        return;
    // The window offers none of the writes the database would refuse.
    state().setMode(RecordWindowState::Mode::Viewer);
    UiServices::messages().inform(writeRefusal, kModeTitle);
}

bool RecordCommands::leave()
{
    // What waits in a grid cell's editor belongs to the record as much as the boxes do.
    commitInput();
    // The row being edited stays in editing; only its changes are written.
    return m_editing.leave({[this] { cancel(); }, [this] { return store(); },
                            [this] { return passesStoreChecks(true) && write(true); }});
}

bool RecordCommands::leave(const std::function<bool()> &storeOrDiscard)
{
    commitInput();
    return m_editing.leave({[this] { cancel(); }, storeOrDiscard, storeOrDiscard});
}
