#pragma once

#include "files/SqlDialect.h"

#include <QString>

class StatementWalk;

// The forms of the office engine's statements that the register's engine reads otherwise, each
// rewritten with the office engine's meaning: date literals, IsNull, True and False, Between
// with its ends in either order, a long In list of numbers, a date or number column compared
// with a text, the Japanese order of ORDER BY, and on the server Like and Trim. Each rewrite
// starts where the walk stands (pos, or start just after its keyword), appends to *out and
// moves *next past what it read; one that returns false on failure has set the reason.
class StatementRewrites
{
public:
    StatementRewrites(StatementWalk &walk, SqlDialect dialect, bool distinct, QString *error);

    // The date literal #literal# as an ISO text; false (with the reason) when it names no real day.
    bool dateLiteral(const QString &literal, QString *out);
    // IsNull(x), alone or compared with True or False; length is that of the keyword. Without
    // an argument in parentheses the keyword stays as written.
    bool isNull(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next);
    // The terms of an ORDER BY, start just after BY.
    bool orderTerms(const QString &text, qsizetype start, QString *out, qsizetype *next);
    // A long list of whole numbers after In as one array value; false (nothing written) when
    // no such list follows.
    bool longIntegerList(const QString &text, qsizetype start, QString *out, qsizetype *next);
    // Between with its ends in order; false (nothing written) when the ends cannot be told
    // apart, and the text is then translated as it is. With folded, the subject is a text
    // column on the server: the ends are folded as well, each after they are put in order as texts.
    bool between(const QString &text, qsizetype start, QString *out, qsizetype *next, bool folded = false);
    // The column at pos in the form a text compared with it means; false (nothing written) when
    // no date column, or on the server no number column, is compared with a text there.
    bool columnComparedWithText(const QString &text, qsizetype pos, QString *out, qsizetype *next);
    // Trim, LTrim or RTrim of any value as its text; length takes in the opening parenthesis.
    bool trim(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next);
    // Like or Not Like (of that length at pos) and its pattern, as the file matches them.
    void like(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next);
    // True or False as the engine writes it.
    QString truth(bool value) const;

private:
    StatementWalk &m_walk;
    QString *m_error;
    bool m_server;
    bool m_distinct;
};
