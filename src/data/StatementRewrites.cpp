#include "data/StatementRewrites.h"

#include "common/JapaneseDate.h"
#include "data/FoldedComparisons.h"
#include "data/JapaneseCollation.h"
#include "data/Schema.h"
#include "data/StatementScanner.h"
#include "data/StatementTranslator.h"
#include "data/StatementWalk.h"

#include <QRegularExpression>

#include <optional>

namespace {

using Scanner = StatementScanner;

// Below this many numbers an In list stays as written: the engines read a short list quickly,
// and the server plans it as lookups in the column's index.
const qsizetype kLongListNumbers = 100;

// Two ends whose order is known from their text alone: both dates or both numbers. Null when
// the order must be left to the engine.
std::optional<bool> reversed(const QString &low, const QString &high)
{
    if (low.startsWith(u'#') && high.startsWith(u'#')) {
        const auto a = JapaneseDate::parse(low.mid(1, low.size() - 2));
        const auto b = JapaneseDate::parse(high.mid(1, high.size() - 2));
        if (a && b)
            return *a > *b;
        return std::nullopt;
    }
    bool lowIsNumber = false;
    bool highIsNumber = false;
    const double a = low.toDouble(&lowIsNumber);
    const double b = high.toDouble(&highIsNumber);
    if (lowIsNumber && highIsNumber)
        return a > b;
    return std::nullopt;
}

bool isIntegerColumn(const QString &name)
{
    for (const Schema::Table &table : Schema::tables()) {
        for (const Schema::Column &column : table.columns) {
            if (column.kind == Schema::Kind::Integer && column.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The length of the column name at pos when it names a column (Ord.出願日 as well) that is
// compared with a quoted text (=, <>, Like, Not Like), and that column is a date column or, with
// integerLiked, an integer column compared by Like or with a text that spells no whole number;
// else 0.
qsizetype columnComparedWithTextAt(const QString &text, qsizetype pos, bool integerLiked)
{
    if (pos > 0 && (Scanner::isWordChar(text.at(pos - 1)) || text.at(pos - 1) == u'.'))
        return 0;
    qsizetype end = pos;
    while (end < text.size() && (Scanner::isWordChar(text.at(end)) || text.at(end) == u'.'))
        ++end;
    if (end == pos)
        return 0;
    const QString name = text.mid(pos, end - pos);
    const bool date = Schema::isDateColumn(name);
    if (!date && !(integerLiked && isIntegerColumn(name.mid(name.lastIndexOf(u'.') + 1))))
        return 0;
    qsizetype next = Scanner::skipSpaces(text, end);
    if (const qsizetype n = Scanner::keywordAt(text, next, u"Not"))
        next = Scanner::skipSpaces(text, next + n);
    bool liked = false;
    if (const qsizetype like = Scanner::keywordAt(text, next, u"Like")) {
        next += like;
        liked = true;
    } else if (QStringView(text).mid(next, 2) == u"<>") {
        next += 2;
    } else if (next < text.size() && text.at(next) == u'=') {
        next += 1;
    } else {
        return 0;
    }
    next = Scanner::skipSpaces(text, next);
    if (next >= text.size() || !Scanner::isQuoteMark(text.at(next)))
        return 0;
    if (!date && !liked) {
        // A number equals a text that spells it; the file finds no number equal to any other
        // text, where the server refuses the text as no number at all.
        QString literal;
        Scanner::quotedEnd(text, next, &literal);
        bool number = false;
        literal.trimmed().toLongLong(&number);
        if (number)
            return 0;
    }
    return end - pos;
}

} // namespace

StatementRewrites::StatementRewrites(StatementWalk &walk, SqlDialect dialect, bool distinct, QString *error)
    : m_walk(walk)
    , m_error(error)
    , m_server(dialect == SqlDialect::Postgres)
    , m_distinct(distinct)
{
}

bool StatementRewrites::dateLiteral(const QString &literal, QString *out)
{
    const auto date = JapaneseDate::parse(literal);
    if (!date) {
        if (m_error)
            *m_error = QStringLiteral("日付ではありません: #%1#").arg(literal);
        return false;
    }
    *out += u'\'' + JapaneseDate::iso(*date) + u'\'';
    return true;
}

// x may hold parentheses of its own (IsNull(Trim(x))) and is translated in turn.
bool StatementRewrites::isNull(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next)
{
    static const QRegularExpression comparedWithTruth(QStringLiteral("\\s*=\\s*(True|False)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
    const qsizetype open = Scanner::skipSpaces(text, pos + length);
    const qsizetype close = open < text.size() && text.at(open) == u'(' ? Scanner::closingParenthesis(text, open) : -1;
    if (close < 0) {
        *out += text.mid(pos, length);
        *next = pos + length;
        return true;
    }
    QString argument;
    if (!m_walk.translate(text.mid(open + 1, close - open - 1), &argument))
        return false;
    bool negated = false;
    *next = close + 1;
    const auto truth = comparedWithTruth.match(text, *next, QRegularExpression::NormalMatch,
                                               QRegularExpression::AnchorAtOffsetMatchOption);
    if (truth.hasMatch()) {
        negated = truth.captured(1).compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0;
        *next = truth.capturedEnd();
    }
    *out += QStringLiteral("(%1 IS %2NULL)").arg(argument.trimmed(), negated ? QStringLiteral("NOT ") : QString());
    return true;
}

// The terms of an ORDER BY sort texts in Japanese order; the collation leaves numbers as they
// are. The server's text columns are declared with the Japanese order, which also reaches a term
// that names a column by its position; a term that names a text column is ordered by its folded
// form there (but in a SELECT DISTINCT, which it may order only by what it selects), so that
// texts that differ only in ASCII case come in the order of the next term, as in the file.
bool StatementRewrites::orderTerms(const QString &text, qsizetype start, QString *out, qsizetype *next)
{
    static const QRegularExpression shape(QStringLiteral("^(\\s*)(.*?)(\\s+(?:asc|desc))?(\\s*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    qsizetype pos = start;
    while (true) {
        const qsizetype end = Scanner::orderTermEnd(text, pos);
        const auto term = shape.match(text.mid(pos, end - pos));
        QString expression;
        if (m_server && !m_distinct && FoldedComparisons::namesTextColumn(term.captured(2)))
            expression = SqlDialects::folded(term.captured(2), SqlDialect::Postgres) + QStringLiteral(" COLLATE ") + JapaneseCollation::serverName;
        else if (!m_walk.translate(term.captured(2), &expression))
            return false;
        *out += term.captured(1) + expression;
        if (!expression.isEmpty() && !m_server)
            *out += QStringLiteral(" COLLATE ") + JapaneseCollation::name;
        *out += term.captured(3) + term.captured(4);
        pos = end;
        if (pos >= text.size() || text.at(pos) != u',')
            break;
        *out += u',';
        ++pos;
    }
    *next = pos;
    return true;
}

// A long list of numbers after In (the hits of a full-text search name every application) costs
// an engine one parsed expression and one comparison to set up per number; the same numbers as
// one array value are read in a single pass.
bool StatementRewrites::longIntegerList(const QString &text, qsizetype start, QString *out, qsizetype *next)
{
    QString numbers;
    const qsizetype end = Scanner::integerListEnd(text, start, kLongListNumbers, &numbers);
    if (end < 0)
        return false;
    *out += text.mid(start - 2, 2);
    *out += m_server ? QStringLiteral(" (SELECT unnest('{%1}'::bigint[]))").arg(numbers)
                     : QStringLiteral(" (SELECT value FROM json_each('[%1]'))").arg(numbers);
    *next = end;
    return true;
}

// The office engine's Between takes its ends in either order; SQLite's finds nothing when they
// are reversed. Ends known from their text are put in order here; others are ordered by the
// engine with min() and max().
bool StatementRewrites::between(const QString &text, qsizetype start, QString *out, qsizetype *next, bool folded)
{
    const auto ends = Scanner::betweenEnds(text, start);
    if (!ends)
        return false;
    const QString lowText = text.mid(ends->lowStart, ends->lowEnd - ends->lowStart);
    const QString highText = text.mid(ends->highStart, ends->highEnd - ends->highStart);
    QString low;
    QString high;
    if (!m_walk.translate(lowText, &low) || !m_walk.translate(highText, &high))
        return false;
    const QString andWord = text.mid(ends->andStart, ends->andLength);
    *out += text.mid(start - 7, 7) + u' ';
    if (folded) {
        // The file orders the two ends by their code points, then compares the column with them
        // without regard to ASCII case; a number is an end as its digits.
        for (auto [end, written] : {std::pair{&low, lowText}, std::pair{&high, highText}}) {
            bool number = false;
            written.toDouble(&number);
            if (number)
                *end = StatementTranslator::quoted(written);
        }
        const QString least = QStringLiteral("LEAST((%1) COLLATE ucs_basic, %2)").arg(low, high);
        const QString greatest = QStringLiteral("GREATEST((%1) COLLATE ucs_basic, %2)").arg(low, high);
        *out += SqlDialects::folded(least, SqlDialect::Postgres) + u' ' + andWord + u' ' + SqlDialects::folded(greatest, SqlDialect::Postgres);
    } else if (const std::optional<bool> swap = reversed(lowText, highText)) {
        if (*swap)
            std::swap(low, high);
        *out += low + u' ' + andWord + u' ' + high;
    } else {
        const QString ordered = m_server ? QStringLiteral("LEAST(%1, %2) %3 GREATEST(%1, %2)")
                                         : QStringLiteral("min(%1, %2) %3 max(%1, %2)");
        *out += ordered.arg(low, high, andWord);
    }
    *next = ends->highEnd;
    return true;
}

// The office engine compares a date with a text in the date's shown form (yyyy/mm/dd); the file
// holds ISO text, the server dates. A number is matched by Like as its digits, which the server
// does only for a text, and is compared with a text that spells no number as a text, which it
// never equals.
bool StatementRewrites::columnComparedWithText(const QString &text, qsizetype pos, QString *out, qsizetype *next)
{
    const qsizetype length = columnComparedWithTextAt(text, pos, m_server);
    if (!length)
        return false;
    const QString column = text.mid(pos, length);
    if (!Schema::isDateColumn(column))
        *out += QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    else if (m_server)
        *out += QStringLiteral("to_char(%1, 'YYYY/MM/DD')").arg(column);
    else
        *out += QStringLiteral("replace(%1, '-', '/')").arg(column);
    *next = pos + length;
    return true;
}

// The office engine trims any value as its text (Trim of a date, IsNull(Trim(x)) over every
// column); the server trims texts only.
bool StatementRewrites::trim(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next)
{
    const qsizetype close = Scanner::closingParenthesis(text, pos + length - 1);
    if (close < 0) {
        *out += text.mid(pos, length);
        *next = pos + length;
        return true;
    }
    const qsizetype comma = Scanner::topLevelComma(text, pos + length, close);
    QString trimmed;
    QString rest;
    if (!m_walk.translate(text.mid(pos + length, comma - pos - length), &trimmed) || !m_walk.translate(text.mid(comma, close - comma), &rest))
        return false;
    *out += text.mid(pos, length) + QStringLiteral("CAST(%1 AS TEXT)").arg(trimmed.trimmed()) + rest + u')';
    *next = close + 1;
    return true;
}

// Like on the server as in the file: ASCII letters alike in either case and nothing else folded
// (the C collation's case rule, which is also far quicker than the column's), and a backslash in
// the pattern an ordinary character, where the server would take it as its escape mark. The cast
// binds to the operand just before, which is a column, a call or a parenthesised expression in
// the users' statements.
void StatementRewrites::like(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next)
{
    const bool negated = Scanner::keywordAt(text, pos, u"Not") != 0;
    *out += negated ? QStringLiteral("::text COLLATE \"C\" NOT ILIKE") : QStringLiteral("::text COLLATE \"C\" ILIKE");
    qsizetype at = Scanner::skipSpaces(text, pos + length);
    *out += text.mid(pos + length, at - pos - length);
    if (at < text.size() && Scanner::isQuoteMark(text.at(at))) {
        QString pattern;
        at = Scanner::quotedEnd(text, at, &pattern);
        pattern.replace(u'\\', QStringLiteral("\\\\"));
        *out += StatementTranslator::quoted(pattern);
    }
    *next = at;
}

QString StatementRewrites::truth(bool value) const
{
    if (m_server)
        return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
