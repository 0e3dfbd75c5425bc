#pragma once

#include "files/SqlDialect.h"

#include <QString>

// Narrowing steps are kept as statement text in the forms the users' documentation shows
// (`#2024/1/5#` date literals, `IsNull(x) = True`, `True`/`False`); this turns such a text into
// the dialect of the register's engine (SQLite or PostgreSQL) just before it runs, with the office engine's meaning: Between takes its ends
// in either order, and a date column compared with a text is compared in its shown form
// (yyyy/mm/dd). A long list of whole numbers after In (the hits of a full-text search) becomes one
// array value that the engine reads in one pass. Quoted text is never touched. A comparison with a text column ignores ASCII case
// and nothing else, as the statements expect: the file's columns do so themselves (Schema), the
// server compares both sides in their folded forms (SqlDialects::folded). StatementScanner reads
// the text; StatementRewrites and FoldedComparisons hold the rewrites that the walk hands it to.
class StatementTranslator
{
public:
    // Returns the statement in the engine's dialect. A date literal that names no real day
    // makes the translation fail: *error says which, and an empty text is returned.
    static QString translate(const QString &statement, QString *error = nullptr,
                             SqlDialect dialect = SqlDialect::Sqlite);

    // Puts expression (with its alias) first in the select list of a SELECT statement, after
    // DISTINCT when there is one. Used to carry the hidden row identity of an updatable row set.
    static QString withLeadingColumn(const QString &sql, const QString &expressionWithAlias);

    // A typed word as a string literal: every apostrophe doubled.
    static QString quoted(const QString &text);
    // count bound-value marks for a list: "?, ?, ?".
    static QString placeholders(qsizetype count);
};
