#include "records/Selection.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/RowReader.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "files/SqlName.h"
#include "records/JoinedQuery.h"

#include <utility>

Selection::Selection(QString connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(std::move(connectionName))
{
}

Selection::~Selection() = default;

int Selection::matchCount() const
{
    return m_rows ? m_rows->count() : 0;
}

int Selection::storedCount(QString *error) const
{
    const auto reader = RowReader::on(m_connectionName);
    if (!reader->exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlName::quoted(Schema::applications)), {}, error) || !reader->next())
        return -1;
    return int(reader->integer(0));
}

int Selection::totalNow(int shownTotal, bool adding)
{
    QString error;
    const int stored = storedCount(&error);
    if (stored < 0)
        return shownTotal;
    const int total = stored + (adding ? 1 : 0);
    // Fewer than shown: another desk deleted some, which may be rows of the selection. When
    // those cannot be told, the total stays as shown and the next time asks again.
    if (m_rows && total < shownTotal && !m_rows->findGone(&error))
        return shownTotal;
    return total;
}

RowSet::Source Selection::sourceOf(const QString &statement, bool sortById)
{
    RowSet::Source source;
    source.statement = statement;
    source.table = Schema::applications;
    if (statement.startsWith(JoinedQuery::selectList())) {
        // The joined statements name the applications table Ord.
        source.identity = QStringLiteral("Ord.rowid");
        source.keysStatement = JoinedQuery::keysStatement(statement);
        source.valuesFromTable = true;
        if (statement.startsWith(JoinedQuery::annuitySelectList()))
            source.distinctBy = JoinedQuery::annuityColumns();
    } else {
        source.identity = QStringLiteral("rowid");
    }
    if (sortById)
        source.orderedBy = QStringLiteral("出願ID");
    else
        source.inKeyOrder = true;
    return source;
}

bool Selection::replaceWith(const QString &statement, bool sortById, QString *error)
{
    std::unique_ptr<RowSet> rows = RowSet::open(m_connectionName, sourceOf(statement, sortById), error);
    if (!rows)
        return false;
    // Values are read when the windows show them, long after the open; a failure then is told
    // once the window has drawn, not in the middle of drawing.
    connect(rows.get(), &RowSet::readFailed, this, [](const QString &failure) { UiServices::messages().warn(failure); },
            Qt::QueuedConnection);
    if (rows->count() > Schema::maxApplications) {
        if (error)
            *error = QStringLiteral("出願が%1件を超えています。").arg(Schema::maxApplications);
        return false;
    }
    rows->moveFirst();
    // The previous selection is released once the windows show the new one: freeing every row
    // of a large selection is work that need not delay the result.
    std::unique_ptr<RowSet> previous = std::exchange(m_rows, std::move(rows));
    emit replaced();
    if (previous)
        previous.release()->deleteLater();
    return true;
}

bool Selection::resetAll(QString *error)
{
    if (m_deadlineListActive) {
        emit deadlineListReleaseRequested();
        m_deadlineListActive = false;
    }
    m_history.resetToAll();
    // Every application is read again: the old snapshot goes first, so that two full copies
    // are never held at once. Only a database that cannot be read at all leaves no selection.
    m_rows.reset();
    if (replaceWith(JoinedQuery::allApplications(), true, error))
        return true;
    emit replaced(); // the windows show the empty selection
    return false;
}

bool Selection::stepBack(QString *error)
{
    const FilterHistory previous = m_history;
    switch (m_history.back()) {
    case FilterHistory::Move::Nothing:
        return true;
    case FilterHistory::Move::ToAll:
        return resetAll(error);
    case FilterHistory::Move::ToStep:
        break;
    }
    return openStepInEffect(previous, error);
}

QString Selection::unopenedStepMessage(const QString &error)
{
    return QStringLiteral("抽出条件のデータを開けませんでした。現在の表示はそのままです。\n%1").arg(error);
}

bool Selection::stepForward(QString *error)
{
    const FilterHistory previous = m_history;
    if (m_history.forward() == FilterHistory::Move::Nothing)
        return true;
    return openStepInEffect(previous, error);
}

bool Selection::narrow(const QString &stepCondition, const QString &stepDescription, QString *error, bool withAnnuityColumns)
{
    if (!m_history.canPush()) {
        if (error)
            *error = QStringLiteral("絞り込みはこれ以上重ねられません。");
        return false;
    }
    // The push discards the steps above; a step that does not open must give them back.
    const FilterHistory previous = m_history;
    m_history.push(m_history.nextStatement(stepCondition, withAnnuityColumns), m_history.nextCondition(stepDescription));
    // A new step is shown in number order.
    return openStepInEffect(previous, error, true);
}

bool Selection::openStepInEffect(const FilterHistory &previous, QString *error, bool sortById)
{
    if (replaceWith(m_history.statement(), sortById, error))
        return true;
    m_history = previous;
    return false;
}
