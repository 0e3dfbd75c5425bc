#pragma once

#include <QString>

#include <optional>

// Reads the text of a narrowing step as the users write it, without changing it: where a quoted
// text, a keyword, a name, a date literal, an operand or a term of a list ends. Both quote marks
// delimit a text ('…' and "…", a doubled mark standing for one), and nothing inside one is a
// keyword, a parenthesis or a comma. Positions are indexes into text; a length of 0 or an end of
// -1 says that what was looked for does not start there.
class StatementScanner
{
public:
    // The two ends of a Between, each from its start to just after it, and its AND as written.
    struct BetweenEnds
    {
        qsizetype lowStart;
        qsizetype lowEnd;
        qsizetype andStart;
        qsizetype andLength;
        qsizetype highStart;
        qsizetype highEnd;
    };

    // These four are asked at almost every character of a statement: they are inline.
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    static bool isQuoteMark(QChar c) { return c == u'\'' || c == u'"'; }
    static qsizetype skipSpaces(const QString &text, qsizetype pos)
    {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
        return pos;
    }
    // The length of the word at pos when it is keyword standing alone (case ignored), else 0.
    static qsizetype keywordAt(const QString &text, qsizetype pos, QStringView keyword)
    {
        if (pos > 0 && isWordChar(text.at(pos - 1)))
            return 0;
        if (QStringView(text).mid(pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            return 0;
        const qsizetype end = pos + keyword.size();
        if (end < text.size() && isWordChar(text.at(end)))
            return 0;
        return keyword.size();
    }
    // The length of "ORDER BY" or "PARTITION BY" at pos (any spaces between), else 0.
    static qsizetype orderByAt(const QString &text, qsizetype pos);
    static qsizetype partitionByAt(const QString &text, qsizetype pos);
    // The length of Like or Not Like at pos, else 0.
    static qsizetype likeAt(const QString &text, qsizetype pos);
    // The length of Trim, LTrim or RTrim at pos with the opening parenthesis that follows, else 0.
    static qsizetype trimAt(const QString &text, qsizetype pos);
    // The length of the comparison operator at pos (=, <>, !=, <, >, <=, >=), else 0.
    static qsizetype comparisonAt(const QString &text, qsizetype pos);
    // The length of the name that starts at pos (Ord.整理番号 as well), else 0.
    static qsizetype nameAt(const QString &text, qsizetype pos);
    // Whether the whole of text is one name.
    static bool isName(const QString &text);

    // The end of the quoted text that starts at pos (just after its closing mark, or the end of
    // the statement), with its content in *content when asked, doubled marks made single.
    static qsizetype quotedEnd(const QString &text, qsizetype pos, QString *content = nullptr);
    // The position of the parenthesis that closes the one at open; -1 when it is never closed.
    static qsizetype closingParenthesis(const QString &text, qsizetype open);
    // The position of the # that closes a date literal opening at pos, or -1: a literal holds
    // no quote mark.
    static qsizetype dateLiteralEnd(const QString &text, qsizetype pos);
    // The end of the operand that starts at pos: a date literal, a quoted text, a parenthesised
    // expression, or a number or name with its arguments; -1 when there is none.
    static qsizetype operandEnd(const QString &text, qsizetype pos);
    // The end of a compared operand that starts at pos: a bound value, or what operandEnd reads.
    static qsizetype comparedOperandEnd(const QString &text, qsizetype pos);
    // The ends of a Between whose low end starts at start (just after the keyword), spaces
    // skipped; none without two operands and the AND between them.
    static std::optional<BetweenEnds> betweenEnds(const QString &text, qsizetype start);
    // The position of the first comma at pos or after that lies outside parentheses and quotes,
    // before end; end when there is none.
    static qsizetype topLevelComma(const QString &text, qsizetype pos, qsizetype end);
    // The end of the ORDER BY term at pos: a comma or a closing parenthesis outside parentheses
    // and quotes, LIMIT, or the end of the statement.
    static qsizetype orderTermEnd(const QString &text, qsizetype pos);
    // The end of the terms of a PARTITION BY that start at pos: its ORDER BY or the parenthesis
    // that closes the window, outside parentheses and quotes, or the end of the statement.
    static qsizetype partitionTermsEnd(const QString &text, qsizetype pos);
    // The end (just after the closing parenthesis) of a parenthesised list of at least atLeast
    // whole numbers that starts at pos, spaces skipped before it, with the numbers joined by
    // commas in *numbers; -1 when there is none. A number takes no sign, no leading zero and at
    // most 18 digits, so that it reads as the same 64-bit integer in a statement, in JSON and in
    // a server's array.
    static qsizetype integerListEnd(const QString &text, qsizetype pos, qsizetype atLeast, QString *numbers);
};
