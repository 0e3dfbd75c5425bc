#pragma once

#include "deadlines/DeadlineKind.h"
#include "files/SqlDialect.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class DeadlineListReader;
class RowSet;

// The deadline search of the list window: the examination-request, intermediate-processing and
// annuity deadlines that fall within a period, over the applications of the current selection.
// It counts each kind (all, done, open) and lists it; it reads the selection but never changes
// it or its history.
//
// Every failure returns false; the window then shows failureMessage(), while *error says what
// went wrong for the command line. What a failing search had already replaced (period, counts,
// lists) stays replaced; whatever comes after it keeps its former state.
class DeadlineSearch
{
public:
    enum class Show { All, Done, Open };

    struct Counts
    {
        int all = 0;
        int done = 0;
        int open = 0;
        bool filled = false; // false while the count boxes are empty (before a search, after clear)
    };

    explicit DeadlineSearch(QString connectionName);
    ~DeadlineSearch();

    // The first step of every search. An empty count keeps the period (and its label) as it
    // is; otherwise the period runs from today to Add_period(today, count, unit). A negative
    // count gives the dates between the two ends, the earlier first. A count that is not a
    // whole number or a unit that is none of the four changes nothing.
    bool setPeriodFromCount(const QString &countText, const QString &unitText, const QDate &today, QString *error);
    // The period between two dates, the earlier first, and its label: where the step above
    // and the one below end.
    void setPeriod(const QDate &a, const QDate &b);
    // The same from the texts the field-search dialog stores; a text that is no date changes
    // nothing.
    bool setPickedPeriod(const QString &fromText, const QString &toText, QString *error);
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // "yyyy/m/d(aaa)　～　yyyy/m/d(aaa)"; empty before a period was set and after clear().
    QString periodLabel() const { return m_periodLabel; }

    // Counts and lists the three kinds over the selection given by the filter history's level
    // and the statement in effect (all applications at level 0).
    bool run(int filterLevel, const QString &currentStatement, QString *error);
    // The same for some kinds only (in the order of all()), for a caller that shows no others:
    // the other kinds keep what they held.
    bool run(int filterLevel, const QString &currentStatement, const std::vector<DeadlineKind> &kinds, QString *error);

    // The same statements made ready without reading any list, for a caller that reads the
    // lists row by row (listReader); only the lists of a done or open choice are counted.
    bool prepare(int filterLevel, const QString &currentStatement, const std::vector<DeadlineKind> &kinds, QString *error);
    // Whether every deadline a kind's list may show is stored as a date in its fixed form
    // (yyyy-mm-dd), always so on a server, where the columns are dates. Only then is the
    // engine's order by the deadline sure to be the sort of the list held, which chooses its
    // comparison from the whole column; none, with *error, when the database cannot tell.
    std::optional<bool> datesInFixedForm(DeadlineKind kind, QString *error) const;
    // The rows of a prepared kind as shown, read one by one in the order of the list held: by
    // deadline, then application and entry. Only where datesInFixedForm holds.
    std::unique_ptr<DeadlineListReader> listReader(DeadlineKind kind, QString *error) const;

    Counts counts(DeadlineKind kind) const { return m_kinds[index(kind)].counts; }
    // The rows as shown, sorted by the kind's deadline; read-only. Null before a search and
    // after clear(). Every run(), show() and clear() replaces the row set: bind to it again.
    RowSet *list(DeadlineKind kind) const;
    // The list query before any done/open condition; empty before the first search.
    QString listQuery(DeadlineKind kind) const { return m_kinds[index(kind)].listQuery; }
    Show shown(DeadlineKind kind) const { return m_kinds[index(kind)].shown; }
    // The done/open choice: re-reads the kind's list without recounting. Before the first
    // search it only records the choice for the next search.
    bool show(DeadlineKind kind, Show choice, QString *error);

    bool searched() const { return m_searched; }
    // The text of the condition box after a successful search: the period in yyyy/MM/dd,
    // after the current condition text when a narrowing step is in effect.
    QString description(int filterLevel, const QString &currentCondition) const;

    // Empties the lists, the counts and the period label; the search is off. The period dates
    // and the list queries are kept.
    void clear();

    // The statement that counts a kind over a tail (the FROM clause and the conditions): one
    // row for each deadline, with its done column.
    static QString countStatement(DeadlineKind kind, const QString &tail, SqlDialect dialect);
    // The statement of a kind's list over a tail, a done or open condition appended: the list
    // list's columns, one row for each deadline, in the order of their applications and
    // entries, with the deadline's own key as deadline_entry.
    static QString listStatement(DeadlineKind kind, const QString &tail, const QString &condition);
    // The same in the order of the deadlines, then of their applications and entries.
    static QString datedListStatement(DeadlineKind kind, const QString &tail, const QString &condition);
    // The tail that the statements read: the joins of tables that neither the kind nor the
    // conditions look at only repeat its deadlines, and are left out.
    static QString readTail(DeadlineKind kind, const QString &tail);

    // The one message of every failed search.
    static QString failureMessage();

private:
    struct KindState
    {
        QString listQuery;
        QString readTail;
        std::unique_ptr<RowSet> rows;
        Counts counts;
        Show shown = Show::All;
    };

    static int index(DeadlineKind kind) { return int(kind); }
    bool countKind(DeadlineKind kind, const QString &tail, QString *error);
    bool prepareKind(DeadlineKind kind, const QString &tail, QString *error);
    QString shownCondition(DeadlineKind kind) const;
    static QString listStatement(DeadlineKind kind, const QString &tail, const QString &condition, const QString &order);
    bool tails(int filterLevel, const QString &currentStatement, std::array<QString, 3> *tails, QString *error) const;
    // The numbers of a list of all the deadlines of a kind: its rows with and without a done date.
    static Counts countsOf(DeadlineKind kind, const RowSet &rows);

    QString m_connectionName;
    // Before any search both ends are the zero date, so a search without a period finds nothing.
    QDate m_start{1899, 12, 30};
    QDate m_end{1899, 12, 30};
    QString m_periodLabel;
    std::array<KindState, 3> m_kinds;
    bool m_searched = false;
};
