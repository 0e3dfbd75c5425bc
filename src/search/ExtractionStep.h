#pragma once

#include <QString>
#include <QStringList>

// One narrowing step of the field search, built from what the dialog holds: its condition,
// which the filter history appends to the statement in effect, and its description, which it
// appends to the condition text. The statement is kept as text and run again later, so typed
// words enter it only as string literals with every apostrophe doubled, and dates only as date
// literals written from the date that was read.
class ExtractionStep
{
public:
    enum class Match { Exact, Contains };

    enum class Problem {
        None,
        // The value box holds no word: there is nothing to search for, and no step is made.
        NoWords,
        // The field box names no column of the joined tables: no step is made.
        UnknownField,
        // A date box holds no date: the step fails.
        NotADate,
    };

    // Words at ASCII or ideographic spaces: the entry's column equals one of them (Exact), or
    // contains one of them anywhere (Contains; the pattern characters % and _ typed by the user
    // keep their meaning).
    static ExtractionStep textStep(const QString &entry, const QString &typed, Match match);
    // The entry's column between the two dates, both included. With excludeDone, a step on an
    // examination-request or annuity deadline leaves out the applications that have done it.
    static ExtractionStep dateStep(const QString &entry, const QString &fromText, const QString &toText,
                                   bool excludeDone);

    // The words of a typed text: ideographic spaces count as spaces, empty pieces are dropped.
    static QStringList words(const QString &typed);

    Problem problem() const { return m_problem; }
    bool isDateStep() const { return m_dateStep; }
    // For the statement: after " WHERE " at the first level, after " AND " above it.
    const QString &condition() const { return m_condition; }
    // For the condition text: after "[" at the first level, after " / [" above it.
    const QString &description() const { return m_description; }
    // What the report keeps of the step: the typed words as typed, or "from ～ to".
    const QString &keptText() const { return m_keptText; }

private:
    static ExtractionStep refused(Problem problem, bool dateStep);

    Problem m_problem = Problem::None;
    bool m_dateStep = false;
    QString m_condition;
    QString m_description;
    QString m_keptText;
};
