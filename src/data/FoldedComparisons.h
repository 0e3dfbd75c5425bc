#pragma once

#include <QString>

class StatementRewrites;
class StatementWalk;

// The server's text columns keep every letter's case, as its Like and order need; the file's
// compare texts with ASCII letters alike in either case and nothing else folded (COLLATE
// NOCASE). On the server, where a text column takes part in a comparison, both sides are
// compared in their folded forms (SqlDialects::folded): =, <>, <, >, <=, >=, In and Between,
// the column on either side of an operator, and the terms of a PARTITION BY.
class FoldedComparisons
{
public:
    FoldedComparisons(StatementWalk &walk, StatementRewrites &rewrites);

    // Whether the whole of operand names a text column (Ord.整理番号 as well).
    static bool namesTextColumn(const QString &operand);

    // The comparison whose left operand (a name, a quoted text or a bound value) starts at pos,
    // with both sides folded, and *next just after it; false (nothing written) when no
    // comparison with a text column starts there.
    bool comparison(const QString &text, qsizetype pos, QString *out, qsizetype *next);
    // The terms of a PARTITION BY tell rows apart as equality does: a term that names a text
    // column is folded. start is just after BY; *next the end of the last term (ORDER BY or the
    // closing parenthesis of the window).
    bool partitionTerms(const QString &text, qsizetype start, QString *out, qsizetype *next);

private:
    bool operand(const QString &written, QString *out);
    bool list(const QString &text, qsizetype pos, qsizetype columnEnd, qsizetype start, QString *out, qsizetype *next);

    StatementWalk &m_walk;
    StatementRewrites &m_rewrites;
};
