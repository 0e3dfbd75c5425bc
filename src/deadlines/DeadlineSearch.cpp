#include "deadlines/DeadlineSearch.h"

#include "common/AddPeriod.h"
#include "common/Failure.h"
#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "deadlines/DeadlineListReader.h"
#include "files/SqlDialect.h"
#include "records/JoinedQuery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The names the list statement gives its own columns, which no table column has.
const QString kApplication = QStringLiteral("deadline_application");
const QString kEntry = QStringLiteral("deadline_entry");
const QString kRank = QStringLiteral("deadline_rank");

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

void DeadlineSearch::setPeriod(const QDate &a, const QDate &b)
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
    setPeriod(today, *end);
    return true;
}

bool DeadlineSearch::setPickedPeriod(const QString &fromText, const QString &toText, QString *error)
{
    const std::optional<QDate> from = JapaneseDate::parse(fromText);
    const std::optional<QDate> to = JapaneseDate::parse(toText);
    if (!from || !to)
        return fail(error, QStringLiteral("「%1」は日付ではありません。").arg(from ? toText : fromText));
    setPeriod(*from, *to);
    return true;
}

RowSet *DeadlineSearch::list(DeadlineKind kind) const
{
    return m_kinds[index(kind)].rows.get();
}

DeadlineSearch::Counts DeadlineSearch::countsOf(DeadlineKind kind, const RowSet &rows)
{
    const int doneColumn = rows.columnIndex(DeadlineKindInfo::of(kind).doneColumn);
    Counts counts;
    counts.all = rows.count();
    for (int r = 0; r < rows.count(); ++r)
        ++(rows.valueAt(r, doneColumn).isNull() ? counts.open : counts.done);
    counts.filled = true;
    return counts;
}

bool DeadlineSearch::countKind(DeadlineKind kind, const QString &tail, QString *error)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    QString translateError;
    const SqlDialect dialect = SqlDialects::ofConnection(m_connectionName);
    const QString sql = StatementTranslator::translate(countStatement(kind, tail, dialect), &translateError, dialect);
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
    return run(filterLevel, currentStatement, {DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end()}, error);
}

bool DeadlineSearch::tails(int filterLevel, const QString &currentStatement, std::array<QString, 3> *tails, QString *error) const
{
    const QString a = JapaneseDate::sqlLiteral(m_start);
    const QString b = JapaneseDate::sqlLiteral(m_end);
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        const QString condition = DeadlineKindInfo::of(kind).dateColumn + QStringLiteral(" Between ") + a
                                  + QStringLiteral(" AND ") + b;
        const QString base = filterLevel > 0
                                 ? currentStatement + QStringLiteral(" AND ") + condition
                                 : JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + condition;
        // A step's select list may have columns added; the deadlines' own columns replace it.
        (*tails)[index(kind)] = JoinedQuery::fromOn(base);
        if ((*tails)[index(kind)].isEmpty())
            return fail(error, QStringLiteral("絞り込みの文にFROM句がありません。"));
    }
    return true;
}

bool DeadlineSearch::prepareKind(DeadlineKind kind, const QString &tail, QString *error)
{
    KindState &state = m_kinds[index(kind)];
    state.listQuery = QStringLiteral("select ") + DeadlineKindInfo::of(kind).listList + tail;
    state.readTail = readTail(kind, tail);
    // A list of all the deadlines is its own count; a list of a part of them is not.
    return state.shown == Show::All || countKind(kind, state.readTail, error);
}

bool DeadlineSearch::prepare(int filterLevel, const QString &currentStatement, const std::vector<DeadlineKind> &kinds, QString *error)
{
    std::array<QString, 3> tailOf;
    if (!tails(filterLevel, currentStatement, &tailOf, error))
        return false;
    for (DeadlineKind kind : kinds) {
        if (!prepareKind(kind, tailOf[index(kind)], error))
            return false;
    }
    return true;
}

bool DeadlineSearch::run(int filterLevel, const QString &currentStatement, const std::vector<DeadlineKind> &kinds, QString *error)
{
    std::array<QString, 3> tailOf;
    if (!tails(filterLevel, currentStatement, &tailOf, error))
        return false;
    for (DeadlineKind kind : kinds) {
        KindState &state = m_kinds[index(kind)];
        if (!prepareKind(kind, tailOf[index(kind)], error))
            return false;
        if (!show(kind, state.shown, error))
            return false;
        if (state.shown == Show::All)
            state.counts = countsOf(kind, *state.rows);
    }
    m_searched = true;
    return true;
}

QString DeadlineSearch::shownCondition(DeadlineKind kind) const
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    const Show choice = m_kinds[index(kind)].shown;
    return choice == Show::Done ? info.doneCondition : choice == Show::Open ? info.openCondition : QString();
}

std::optional<bool> DeadlineSearch::datesInFixedForm(DeadlineKind kind, QString *error) const
{
    if (SqlDialects::ofConnection(m_connectionName) != SqlDialect::Sqlite)
        return true;
    // Every deadline of the period in the kind's own table, whichever application it belongs
    // to: the list shows some of them, and the deadline's index gives them all at little cost.
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    const QString table = kind == DeadlineKind::Examination    ? QStringLiteral("出願管理")
                          : kind == DeadlineKind::Intermediate ? QStringLiteral("中間処理管理")
                                                               : QStringLiteral("年金管理");
    const QString period = QStringLiteral("select %1 AS deadline_date FROM %2 WHERE %1 Between %3 AND %4")
                               .arg(info.dateColumn, table, JapaneseDate::sqlLiteral(m_start), JapaneseDate::sqlLiteral(m_end));
    QString translateError;
    const QString translated = StatementTranslator::translate(period, &translateError, SqlDialect::Sqlite);
    if (translated.isEmpty()) {
        fail(error, translateError);
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT 1 FROM (%1) WHERE NOT (typeof(deadline_date) = 'text' AND deadline_date GLOB "
                                   "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]') LIMIT 1")
                        .arg(translated))) {
        fail(error, query.lastError().text());
        return std::nullopt;
    }
    const bool other = query.next();
    if (query.lastError().isValid()) {
        fail(error, query.lastError().text());
        return std::nullopt;
    }
    return !other;
}

std::unique_ptr<DeadlineListReader> DeadlineSearch::listReader(DeadlineKind kind, QString *error) const
{
    const KindState &state = m_kinds[index(kind)];
    if (state.listQuery.isEmpty()) {
        fail(error, QStringLiteral("no search was made"));
        return nullptr;
    }
    return DeadlineListReader::open(m_connectionName, datedListStatement(kind, state.readTail, shownCondition(kind)), error);
}

bool DeadlineSearch::show(DeadlineKind kind, Show choice, QString *error)
{
    KindState &state = m_kinds[index(kind)];
    state.shown = choice;
    if (state.listQuery.isEmpty())
        return true;
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    RowSet::Source source;
    source.statement = listStatement(kind, state.readTail, shownCondition(kind));
    // The list is only read, and no table takes writes from it: it is read in one pass.
    source.table.clear();
    source.identity = kEntry;
    source.readAtOnce = true;
    // A list that cannot be read shows no rows rather than those of an earlier period.
    state.rows.reset();
    state.rows = RowSet::open(m_connectionName, source, error);
    if (!state.rows)
        return false;
    // The sort keeps the order of the rows of one date.
    state.rows->sort(info.dateColumn);
    state.rows->moveFirst();
    return true;
}

QString DeadlineSearch::countStatement(DeadlineKind kind, const QString &tail, SqlDialect dialect)
{
    // Entries of one docket whose texts differ only in ASCII case are one deadline, as in the
    // list, whose window partitions by the same terms.
    QStringList terms;
    for (const QString &term : DeadlineKindInfo::of(kind).sameEntry.split(QStringLiteral(", "))) {
        terms.append(Schema::isTextColumn(term.section(u'.', -1)) ? SqlDialects::folded(term, dialect) : term);
    }
    return QStringLiteral("select distinct ") + terms.join(QStringLiteral(", ")) + tail;
}

QString DeadlineSearch::listStatement(DeadlineKind kind, const QString &tail, const QString &condition)
{
    return listStatement(kind, tail, condition, QString());
}

QString DeadlineSearch::datedListStatement(DeadlineKind kind, const QString &tail, const QString &condition)
{
    return listStatement(kind, tail, condition, DeadlineKindInfo::of(kind).dateColumn + QStringLiteral(", "));
}

QString DeadlineSearch::listStatement(DeadlineKind kind, const QString &tail, const QString &condition, const QString &order)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    // The join repeats a deadline for every row of the other tables and, for an entry of a
    // docket that several applications share, for each of them; identical entries of one docket
    // are one deadline too. Each deadline is the first of its rows in the order of the
    // applications and their entries, found in one pass that either engine runs from an index
    // or one sort. The rows come in the order of their applications and entries, which the
    // sort by date keeps for the deadlines of one date (a sort of the engine's by a date would
    // compare it as a text, through the collation of texts).
    QStringList listed;
    for (const QString &column : info.listList.split(QStringLiteral(", ")))
        listed.append(column.section(u'.', -1));
    return QStringLiteral("SELECT %1 FROM (select Ord.rowid AS %2, %3 AS %4, ROW_NUMBER() OVER (PARTITION BY %5 ORDER BY Ord.rowid, %3) AS %6, %7%8%9) AS deadlines WHERE %6 = 1 ORDER BY %10%2, %4")
        .arg(listed.join(QStringLiteral(", ")), kApplication, info.entryKey, kEntry, info.sameEntry, kRank, info.listList, tail,
             condition, order);
}

QString DeadlineSearch::readTail(DeadlineKind kind, const QString &tail)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    return JoinedQuery::withoutUnusedJoins(tail, info.intermediateTable, info.annuityTable);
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
