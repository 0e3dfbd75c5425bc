#pragma once

#include <QString>

// Narrowing steps are kept as statement text in the forms the users' documentation shows
// (`#2024/1/5#` date literals, `IsNull(x) = True`, `True`/`False`); this turns such a text into
// SQLite's dialect just before it runs, with the office engine's meaning: Between takes its ends
// in either order, and a date column compared with a text is compared in its shown form
// (yyyy/mm/dd). Quoted text is never touched. Comparisons of text columns need no translation:
// they ignore ASCII case as the statements expect (Schema).
class StatementTranslator
{
public:
    // Returns the statement in SQLite's dialect. A date literal that names no real day makes
    // the translation fail: *error says which, and an empty text is returned.
    static QString translate(const QString &statement, QString *error = nullptr);

    // Puts expression (with its alias) first in the select list of a SELECT statement, after
    // DISTINCT when there is one. Used to carry the hidden row identity of an updatable row set.
    static QString withLeadingColumn(const QString &sql, const QString &expressionWithAlias);

    // A typed word as a string literal: every apostrophe doubled.
    static QString quoted(const QString &text);
};
