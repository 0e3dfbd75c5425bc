#include "deadlines/DeadlineSearch.h"

#include "common/Failure.h"
#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/StatementTranslator.h"
#include "entry/AddPeriod.h"
#include "records/JoinedQuery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

} // namespace

DeadlineSearch::DeadlineSearch(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

DeadlineSearch::~DeadlineSearch() = default;

QString DeadlineSearch::failureMessage()
{
    return QStringLiteral("形式（日付 or 文字列）が間違っているようです。");
}

void DeadlineSearch::setOrderedPeriod(const QDate &a, const QDate &b)
{
    m_start = std::min(a, b);
    m_end = std::max(a, b);
    m_periodLabel = JapaneseDate::label(m_start) + QStringLiteral("　～　") + JapaneseDate::label(m_end);
}

bool DeadlineSearch::setPeriodFromCount(const QString &countText, const QString &unitText, const QDate &today,
                                        QString *error)
{
    if (countText.trimmed().isEmpty())
        return true;
    const std::optional<int> count = periodCount(countText);
    if (!count)
        return fail(error, QStringLiteral("期間の数「%1」は整数ではありません。").arg(countText));
    if (!isPeriodUnit(unitText))
        return fail(error, QStringLiteral("期間の単位「%1」は%2のどれでもありません。")
                               .arg(unitText, periodUnits().join(QStringLiteral("、"))));
    const std::optional<QDate> end = Add_period(today, *count, unitText);
    if (!end)
        return fail(error, QStringLiteral("%1から%2%3の期間は暦の範囲を超えます。")
                               .arg(JapaneseDate::written(today), countText.trimmed(), unitText));
    setOrderedPeriod(today, *end);
    return true;
}

void DeadlineSearch::setPeriod(const QDate &start, const QDate &end)
{
    setOrderedPeriod(start, end);
}

bool DeadlineSearch::setPickedPeriod(const QString &fromText, const QString &toText, QString *error)
{
    const std::optional<QDate> from = JapaneseDate::parse(fromText);
    const std::optional<QDate> to = JapaneseDate::parse(toText);
    if (!from || !to)
        return fail(error, QStringLiteral("「%1」は日付ではありません。").arg(from ? toText : fromText));
    setOrderedPeriod(*from, *to);
    return true;
}

RowSet *DeadlineSearch::list(DeadlineKind kind) const
{
    return m_kinds[index(kind)].rows.get();
}

bool DeadlineSearch::countKind(DeadlineKind kind, const QString &tail, QString *error)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    QString translateError;
    const QString sql = StatementTranslator::translate(countStatement(kind, tail), &translateError, SqlDialects::ofConnection(m_connectionName));
    if (sql.isEmpty())
        return fail(error, translateError);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return fail(error, query.lastError().text());
    // One row a deadline, with its done column: the rows of the query with the done or the
    // open condition appended are exactly its rows with and without a done date, so one
    // reading gives all three numbers, and they are the numbers of rows the lists show.
    const int doneColumn = query.record().indexOf(info.doneColumn);
    if (doneColumn < 0)
        return fail(error, QStringLiteral("「%1」がありません。").arg(info.doneColumn));
    Counts counts;
    while (query.next()) {
        ++counts.all;
        ++(query.isNull(doneColumn) ? counts.open : counts.done);
    }
    if (query.lastError().isValid())
        return fail(error, query.lastError().text());
    counts.filled = true;
    m_kinds[index(kind)].counts = counts;
    return true;
}

bool DeadlineSearch::run(int filterLevel, const QString &currentStatement, QString *error)
{
    const QString a = JapaneseDate::sqlLiteral(m_start);
    const QString b = JapaneseDate::sqlLiteral(m_end);
    std::array<QString, 3> tails;
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        const QString condition = DeadlineKindInfo::of(kind).dateColumn + QStringLiteral(" Between ") + a
                                  + QStringLiteral(" AND ") + b;
        const QString base = filterLevel > 0
                                 ? currentStatement + QStringLiteral(" AND ") + condition
                                 : JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + condition;
        // A step's select list may have columns added; the deadlines' own columns replace it.
        tails[index(kind)] = JoinedQuery::fromOn(base);
        if (tails[index(kind)].isEmpty())
            return fail(error, QStringLiteral("絞り込みの文にFROM句がありません。"));
        if (!countKind(kind, tails[index(kind)], error))
            return false;
    }
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        KindState &state = m_kinds[index(kind)];
        state.listQuery = QStringLiteral("select ") + DeadlineKindInfo::of(kind).listList + tails[index(kind)];
        if (!show(kind, state.shown, error))
            return false;
    }
    m_searched = true;
    return true;
}

bool DeadlineSearch::show(DeadlineKind kind, Show choice, QString *error)
{
    KindState &state = m_kinds[index(kind)];
    state.shown = choice;
    if (state.listQuery.isEmpty())
        return true;
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    RowSet::Source source;
    source.statement = state.listQuery;
    if (choice == Show::Done)
        source.statement += info.doneCondition;
    else if (choice == Show::Open)
        source.statement += info.openCondition;
    // The list is only read, and no table takes writes from it. A row is a deadline: the
    // deadline's own row is its identity, so that two applications whose listed values agree
    // stay two rows, and a sub-row that the join repeats for each application of a shared
    // docket is listed once, with the first of them (which also leaves out what DISTINCT
    // would, without the server's rule that DISTINCT orders only by listed columns).
    source.statement += QStringLiteral(" ORDER BY Ord.rowid");
    source.table.clear();
    source.identity = info.identity;
    source.firstOfEachIdentity = true;
    // A list that cannot be read shows no rows rather than those of an earlier period.
    state.rows.reset();
    state.rows = RowSet::open(m_connectionName, source, error);
    if (!state.rows)
        return false;
    state.rows->sort(info.dateColumn);
    state.rows->moveFirst();
    return true;
}

QString DeadlineSearch::countStatement(DeadlineKind kind, const QString &tail)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    return QStringLiteral("select distinct ") + info.identity + QStringLiteral(", ") + info.doneColumn + tail;
}

QString DeadlineSearch::description(int filterLevel, const QString &currentCondition) const
{
    const QString head = filterLevel > 0 ? currentCondition + QStringLiteral(" / [期限一覧] ") : QStringLiteral("[期限一覧] ");
    return head + JapaneseDate::converted(m_start) + QStringLiteral(" ～ ") + JapaneseDate::converted(m_end);
}

void DeadlineSearch::clear()
{
    for (KindState &state : m_kinds) {
        state.rows.reset();
        state.counts = Counts();
    }
    m_periodLabel.clear();
    m_searched = false;
}
