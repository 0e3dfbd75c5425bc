#include "data/StatementTranslator.h"

#include "common/JapaneseDate.h"
#include "data/JapaneseCollation.h"
#include "data/Schema.h"

#include <QRegularExpression>

#include <optional>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The length of the word at pos when it is keyword standing alone (case ignored), else 0.
qsizetype keywordAt(const QString &text, qsizetype pos, QStringView keyword)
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

// The end of the quoted text that starts at pos (just after its closing mark, or the end of
// the statement), with its content, doubled marks made single.
qsizetype quotedEnd(const QString &text, qsizetype pos, QString *content)
{
    const QChar mark = text.at(pos);
    qsizetype end = pos + 1;
    while (end < text.size()) {
        if (text.at(end) == mark) {
            if (end + 1 < text.size() && text.at(end + 1) == mark) {
                *content += mark;
                end += 2;
                continue;
            }
            return end + 1;
        }
        *content += text.at(end);
        ++end;
    }
    return end;
}

// The position of the parenthesis that closes the one at open, skipping quoted text; -1 when
// it is never closed.
qsizetype closingParenthesis(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            QString ignored;
            i = quotedEnd(text, i, &ignored) - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The position of the # that closes a date literal opening at pos, or -1: a literal holds
// no quote mark.
qsizetype dateLiteralEnd(const QString &text, qsizetype pos)
{
    if (text.at(pos) != u'#')
        return -1;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'#')
            return i;
        if (c == u'\'' || c == u'"')
            return -1;
    }
    return -1;
}

// The end of the operand of Between that starts at pos (spaces skipped before it): a date
// literal, a quoted text, a parenthesised expression, or a number or name with its arguments.
// -1 when there is none.
qsizetype operandEnd(const QString &text, qsizetype pos)
{
    if (pos >= text.size())
        return -1;
    const QChar c = text.at(pos);
    if (c == u'#') {
        const qsizetype end = dateLiteralEnd(text, pos);
        return end < 0 ? -1 : end + 1;
    }
    if (c == u'\'' || c == u'"') {
        QString ignored;
        return quotedEnd(text, pos, &ignored);
    }
    if (c == u'(') {
        const qsizetype close = closingParenthesis(text, pos);
        return close < 0 ? -1 : close + 1;
    }
    qsizetype end = pos;
    if (c == u'-' || c == u'+')
        ++end;
    while (end < text.size() && (isWordChar(text.at(end)) || text.at(end) == u'.'))
        ++end;
    if (end == pos || (end == pos + 1 && !isWordChar(c)))
        return -1;
    qsizetype open = end;
    while (open < text.size() && text.at(open).isSpace())
        ++open;
    if (open < text.size() && text.at(open) == u'(') {
        const qsizetype close = closingParenthesis(text, open);
        return close < 0 ? -1 : close + 1;
    }
    return end;
}

qsizetype skipSpaces(const QString &text, qsizetype pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    return pos;
}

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

bool isTextColumn(const QString &name)
{
    return Schema::isTextColumn(name.mid(name.lastIndexOf(u'.') + 1));
}

// The length of the name that starts at pos (Ord.整理番号 as well), else 0.
qsizetype nameAt(const QString &text, qsizetype pos)
{
    if (pos >= text.size() || !isWordChar(text.at(pos)) || text.at(pos).isDigit())
        return 0;
    if (pos > 0 && (isWordChar(text.at(pos - 1)) || text.at(pos - 1) == u'.'))
        return 0;
    qsizetype end = pos;
    while (end < text.size() && (isWordChar(text.at(end)) || text.at(end) == u'.'))
        ++end;
    return end - pos;
}

// Whether the whole of operand names a text column.
bool namesTextColumn(const QString &operand)
{
    return nameAt(operand, 0) == operand.size() && isTextColumn(operand);
}

// The length of the comparison operator at pos, else 0.
qsizetype comparisonAt(const QString &text, qsizetype pos)
{
    for (QStringView op : {u"<>", u"<=", u">=", u"!=", u"=", u"<", u">"}) {
        if (QStringView(text).mid(pos, op.size()) == op)
            return op.size();
    }
    return 0;
}

// The length of the column name at pos when it names a column (Ord.出願日 as well) that is
// compared with a quoted text (=, <>, Like, Not Like), and that column is a date column or, with
// integerLiked, an integer column compared by Like or with a text that spells no whole number;
// else 0.
qsizetype columnComparedWithText(const QString &text, qsizetype pos, bool integerLiked)
{
    if (pos > 0 && (isWordChar(text.at(pos - 1)) || text.at(pos - 1) == u'.'))
        return 0;
    qsizetype end = pos;
    while (end < text.size() && (isWordChar(text.at(end)) || text.at(end) == u'.'))
        ++end;
    if (end == pos)
        return 0;
    const QString name = text.mid(pos, end - pos);
    const bool date = Schema::isDateColumn(name);
    if (!date && !(integerLiked && isIntegerColumn(name.mid(name.lastIndexOf(u'.') + 1))))
        return 0;
    qsizetype next = skipSpaces(text, end);
    if (const qsizetype n = keywordAt(text, next, u"Not"))
        next = skipSpaces(text, next + n);
    bool liked = false;
    if (const qsizetype like = keywordAt(text, next, u"Like")) {
        next += like;
        liked = true;
    } else if (QStringView(text).mid(next, 2) == u"<>") {
        next += 2;
    } else if (next < text.size() && text.at(next) == u'=') {
        next += 1;
    } else {
        return 0;
    }
    next = skipSpaces(text, next);
    if (next >= text.size() || (text.at(next) != u'\'' && text.at(next) != u'"'))
        return 0;
    if (!date && !liked) {
        // A number equals a text that spells it; the file finds no number equal to any other
        // text, where the server refuses the text as no number at all.
        QString literal;
        quotedEnd(text, next, &literal);
        bool number = false;
        literal.trimmed().toLongLong(&number);
        if (number)
            return 0;
    }
    return end - pos;
}

// The length of Trim, LTrim or RTrim at pos when an opening parenthesis follows, else 0.
qsizetype trimAt(const QString &text, qsizetype pos)
{
    for (QStringView name : {u"Trim", u"LTrim", u"RTrim"}) {
        if (const qsizetype n = keywordAt(text, pos, name)) {
            const qsizetype open = skipSpaces(text, pos + n);
            return open < text.size() && text.at(open) == u'(' ? open + 1 - pos : 0;
        }
    }
    return 0;
}

// The position of the first comma at pos or after that lies outside parentheses and quotes,
// before end; end when there is none.
qsizetype topLevelComma(const QString &text, qsizetype pos, qsizetype end)
{
    int depth = 0;
    for (qsizetype i = pos; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            QString ignored;
            i = quotedEnd(text, i, &ignored) - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            return i;
        }
    }
    return end;
}

// The length of "ORDER BY" at pos (any spaces between), else 0.
qsizetype orderByAt(const QString &text, qsizetype pos)
{
    const qsizetype order = keywordAt(text, pos, u"ORDER");
    if (!order)
        return 0;
    const qsizetype by = skipSpaces(text, pos + order);
    const qsizetype length = keywordAt(text, by, u"BY");
    return length ? by + length - pos : 0;
}

// The length of "PARTITION BY" at pos (any spaces between), else 0.
qsizetype partitionByAt(const QString &text, qsizetype pos)
{
    const qsizetype partition = keywordAt(text, pos, u"PARTITION");
    if (!partition)
        return 0;
    const qsizetype by = skipSpaces(text, pos + partition);
    const qsizetype length = keywordAt(text, by, u"BY");
    return length ? by + length - pos : 0;
}

// The end of the ORDER BY term at pos: a comma or a closing parenthesis outside parentheses
// and quotes, LIMIT, or the end of the statement.
qsizetype orderTermEnd(const QString &text, qsizetype pos)
{
    int depth = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            QString ignored;
            i = quotedEnd(text, i, &ignored) - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth-- == 0)
                return i;
        } else if (depth == 0 && (c == u',' || keywordAt(text, i, u"LIMIT"))) {
            return i;
        }
    }
    return text.size();
}

// Below this many numbers an In list stays as written: the engines read a short list quickly,
// and the server plans it as lookups in the column's index.
const qsizetype kLongListNumbers = 100;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The end (just after the closing parenthesis) of a parenthesised list of at least
// kLongListNumbers whole numbers that starts at pos, spaces skipped before it, with the numbers
// joined by commas; -1 when there is none. A number takes no sign, no leading zero and at most
// 18 digits, so that it reads as the same 64-bit integer in a statement, in JSON and in a
// server's array.
qsizetype longIntegerListEnd(const QString &text, qsizetype pos, QString *numbers)
{
    pos = skipSpaces(text, pos);
    if (pos >= text.size() || text.at(pos) != u'(')
        return -1;
    QString joined;
    qsizetype count = 0;
    qsizetype at = pos + 1;
    while (true) {
        at = skipSpaces(text, at);
        const qsizetype start = at;
        while (at < text.size() && isAsciiDigit(text.at(at)))
            ++at;
        const qsizetype digits = at - start;
        if (digits == 0 || digits > 18 || (digits > 1 && text.at(start) == u'0'))
            return -1;
        if (count++ > 0)
            joined += u',';
        joined += QStringView(text).mid(start, digits);
        at = skipSpaces(text, at);
        if (at >= text.size())
            return -1;
        if (text.at(at) == u')')
            break;
        if (text.at(at) != u',')
            return -1;
        ++at;
    }
    if (count < kLongListNumbers)
        return -1;
    *numbers = std::move(joined);
    return at + 1;
}

class Translation
{
public:
    Translation(const QString &statement, QString *error, SqlDialect dialect)
        : m_error(error)
        , m_server(dialect == SqlDialect::Postgres)
    {
        // The server orders a SELECT DISTINCT only by what it selects.
        static const QRegularExpression distinct(QStringLiteral("^\\s*select\\s+distinct\\b"), QRegularExpression::CaseInsensitiveOption);
        m_distinct = distinct.match(statement).hasMatch();
    }

    bool run(const QString &text, QString *out)
    {
        static const QRegularExpression comparedWithTruth(QStringLiteral("\\s*=\\s*(True|False)\\b"),
                                                          QRegularExpression::CaseInsensitiveOption);
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QChar c = text.at(pos);
            if (isWordChar(c) && (c.isDigit() || (pos > 0 && isWordChar(text.at(pos - 1))))) {
                // The rest of a word, or a number: nothing in it is translated, and a list of
                // every application's number is long.
                qsizetype end = pos + 1;
                while (end < text.size() && isWordChar(text.at(end)))
                    ++end;
                *out += QStringView(text).mid(pos, end - pos);
                pos = end;
            } else if (m_server && foldedComparison(text, pos, out, &pos)) {
                continue;
            } else if (const qsizetype p = m_server ? partitionByAt(text, pos) : 0) {
                *out += text.mid(pos, p);
                if (!partitionTerms(text, pos + p, out, &pos))
                    return false;
            } else if (c == u'\'' || c == u'"') {
                // Both quote marks delimit text in the users' statements; SQLite's is '…'.
                QString content;
                pos = quotedEnd(text, pos, &content);
                *out += StatementTranslator::quoted(content);
            } else if (const qsizetype end = dateLiteralEnd(text, pos); end > pos) {
                const QString literal = text.mid(pos + 1, end - pos - 1);
                const auto date = JapaneseDate::parse(literal);
                if (!date) {
                    if (m_error)
                        *m_error = QStringLiteral("日付ではありません: #%1#").arg(literal);
                    return false;
                }
                *out += u'\'' + JapaneseDate::iso(*date) + u'\'';
                pos = end + 1;
            } else if (const qsizetype n = keywordAt(text, pos, u"IsNull")) {
                // IsNull(x), alone or compared with True or False; x may hold parentheses of
                // its own (IsNull(Trim(x))) and is translated in turn.
                qsizetype open = pos + n;
                while (open < text.size() && text.at(open).isSpace())
                    ++open;
                const qsizetype close = open < text.size() && text.at(open) == u'(' ? closingParenthesis(text, open) : -1;
                if (close < 0) {
                    *out += text.mid(pos, n);
                    pos += n;
                    continue;
                }
                QString argument;
                if (!run(text.mid(open + 1, close - open - 1), &argument))
                    return false;
                bool negated = false;
                pos = close + 1;
                const auto truth = comparedWithTruth.match(text, pos, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
                if (truth.hasMatch()) {
                    negated = truth.captured(1).compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0;
                    pos = truth.capturedEnd();
                }
                *out += QStringLiteral("(%1 IS %2NULL)").arg(argument.trimmed(), negated ? QStringLiteral("NOT ") : QString());
            } else if (const qsizetype o = orderByAt(text, pos)) {
                *out += text.mid(pos, o);
                if (!orderTerms(text, pos + o, out, &pos))
                    return false;
            } else if (const qsizetype i = keywordAt(text, pos, u"In"); i && longIntegerList(text, pos + i, out, &pos)) {
                continue;
            } else if (const qsizetype b = keywordAt(text, pos, u"Between"); b && between(text, pos + b, out, &pos)) {
                continue;
            } else if (const qsizetype d = columnComparedWithText(text, pos, m_server)) {
                // The office engine compares a date with a text in the date's shown form
                // (yyyy/mm/dd); the file holds ISO text, the server dates. A number is matched
                // by Like as its digits, which the server does only for a text, and is compared
                // with a text that spells no number as a text, which it never equals.
                const QString column = text.mid(pos, d);
                if (!Schema::isDateColumn(column))
                    *out += QStringLiteral("CAST(%1 AS TEXT)").arg(column);
                else if (m_server)
                    *out += QStringLiteral("to_char(%1, 'YYYY/MM/DD')").arg(column);
                else
                    *out += QStringLiteral("replace(%1, '-', '/')").arg(column);
                pos += d;
            } else if (const qsizetype t = m_server ? trimAt(text, pos) : 0) {
                // The office engine trims any value as its text (Trim of a date, IsNull(Trim(x))
                // over every column); the server trims texts only.
                const qsizetype close = closingParenthesis(text, pos + t - 1);
                if (close < 0) {
                    *out += text.mid(pos, t);
                    pos += t;
                    continue;
                }
                const qsizetype comma = topLevelComma(text, pos + t, close);
                QString trimmed;
                QString rest;
                if (!run(text.mid(pos + t, comma - pos - t), &trimmed) || !run(text.mid(comma, close - comma), &rest))
                    return false;
                *out += text.mid(pos, t) + QStringLiteral("CAST(%1 AS TEXT)").arg(trimmed.trimmed()) + rest + u')';
                pos = close + 1;
            } else if (const qsizetype l = m_server ? likeAt(text, pos) : 0) {
                like(text, pos, l, out, &pos);
            } else if (const qsizetype t = keywordAt(text, pos, u"True")) {
                *out += m_server ? QStringLiteral("TRUE") : QStringLiteral("1");
                pos += t;
            } else if (const qsizetype f = keywordAt(text, pos, u"False")) {
                *out += m_server ? QStringLiteral("FALSE") : QStringLiteral("0");
                pos += f;
            } else {
                *out += c;
                ++pos;
            }
        }
        return true;
    }

private:
    // The terms of an ORDER BY sort texts in Japanese order; the collation leaves numbers as
    // they are. The server's text columns are declared with the Japanese order, which also
    // reaches a term that names a column by its position; a term that names a text column is
    // ordered by its folded form there (but in a SELECT DISTINCT, which it may order only by
    // what it selects), so that texts that differ only in ASCII case come in the order of the
    // next term, as in the file. start is just after BY; *next the end of the last term.
    bool orderTerms(const QString &text, qsizetype start, QString *out, qsizetype *next)
    {
        static const QRegularExpression shape(QStringLiteral("^(\\s*)(.*?)(\\s+(?:asc|desc))?(\\s*)$"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
        qsizetype pos = start;
        while (true) {
            const qsizetype end = orderTermEnd(text, pos);
            const auto term = shape.match(text.mid(pos, end - pos));
            QString expression;
            if (m_server && !m_distinct && namesTextColumn(term.captured(2)))
                expression = SqlDialects::folded(term.captured(2), SqlDialect::Postgres) + QStringLiteral(" COLLATE ") + JapaneseCollation::serverName;
            else if (!run(term.captured(2), &expression))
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

    // The end of a compared operand that starts at pos: a bound value, or what operandEnd reads.
    static qsizetype comparedOperandEnd(const QString &text, qsizetype pos)
    {
        if (pos < text.size() && text.at(pos) == u'?')
            return pos + 1;
        return operandEnd(text, pos);
    }

    // An operand compared with a text column, translated and folded. A number is compared as its
    // digits, as the file compares it with a text column.
    bool foldedOperand(const QString &operand, QString *out)
    {
        const QString trimmed = operand.trimmed();
        bool number = false;
        trimmed.toDouble(&number);
        if (number) {
            *out += SqlDialects::folded(StatementTranslator::quoted(trimmed), SqlDialect::Postgres);
            return true;
        }
        QString translated;
        if (!run(trimmed, &translated))
            return false;
        *out += SqlDialects::folded(translated, SqlDialect::Postgres);
        return true;
    }

    // The server's text columns keep every letter's case, as its Like and order need; a
    // comparison in which a text column takes part compares both sides in their folded forms,
    // as the file's NOCASE columns do: =, <>, <, >, <=, >=, In and Between, the column on
    // either side of an operator. pos is where the left operand starts (a name, a quoted text
    // or a bound value); false (nothing written) when no such comparison starts there.
    bool foldedComparison(const QString &text, qsizetype pos, QString *out, qsizetype *next)
    {
        qsizetype leftEnd = pos;
        bool leftColumn = false;
        const QChar c = text.at(pos);
        if (const qsizetype n = nameAt(text, pos)) {
            leftEnd = pos + n;
            leftColumn = isTextColumn(text.mid(pos, n));
            const qsizetype after = skipSpaces(text, leftEnd);
            if (after < text.size() && text.at(after) == u'(')
                return false;
        } else if (c == u'\'' || c == u'"') {
            QString ignored;
            leftEnd = quotedEnd(text, pos, &ignored);
        } else if (c == u'?') {
            leftEnd = pos + 1;
        } else {
            return false;
        }
        const qsizetype opStart = skipSpaces(text, leftEnd);
        if (const qsizetype op = comparisonAt(text, opStart)) {
            const qsizetype rightStart = skipSpaces(text, opStart + op);
            const qsizetype rightEnd = comparedOperandEnd(text, rightStart);
            if (rightEnd < 0)
                return false;
            if (!leftColumn && !namesTextColumn(text.mid(rightStart, rightEnd - rightStart)))
                return false;
            if (!foldedOperand(text.mid(pos, leftEnd - pos), out))
                return false;
            *out += text.mid(leftEnd, rightStart - leftEnd);
            if (!foldedOperand(text.mid(rightStart, rightEnd - rightStart), out))
                return false;
            *next = rightEnd;
            return true;
        }
        if (!leftColumn)
            return false;
        qsizetype keyword = opStart;
        if (const qsizetype n = keywordAt(text, keyword, u"Not"))
            keyword = skipSpaces(text, keyword + n);
        if (const qsizetype i = keywordAt(text, keyword, u"In"))
            return foldedList(text, pos, leftEnd, keyword + i, out, next);
        if (const qsizetype b = keywordAt(text, keyword, u"Between")) {
            QString subject;
            if (!foldedOperand(text.mid(pos, leftEnd - pos), &subject))
                return false;
            QString range;
            if (!between(text, keyword + b, &range, next, true))
                return false;
            *out += subject + text.mid(leftEnd, keyword - leftEnd) + range;
            return true;
        }
        return false;
    }

    // column In (…) with every listed value folded, or with the folded values of a subquery.
    // start is just after In; false (nothing written) when no parenthesised list follows.
    bool foldedList(const QString &text, qsizetype pos, qsizetype columnEnd, qsizetype start, QString *out, qsizetype *next)
    {
        const qsizetype open = skipSpaces(text, start);
        const qsizetype close = open < text.size() && text.at(open) == u'(' ? closingParenthesis(text, open) : -1;
        if (close < 0)
            return false;
        QString list;
        if (keywordAt(text, skipSpaces(text, open + 1), u"select")) {
            QString subquery;
            if (!run(text.mid(open + 1, close - open - 1), &subquery))
                return false;
            list = QStringLiteral("SELECT %1 FROM (%2) AS listed(value)")
                       .arg(SqlDialects::folded(QStringLiteral("listed.value"), SqlDialect::Postgres), subquery);
        } else {
            for (qsizetype item = open + 1; item <= close;) {
                const qsizetype comma = topLevelComma(text, item, close);
                if (item > open + 1)
                    list += QStringLiteral(", ");
                if (!foldedOperand(text.mid(item, comma - item), &list))
                    return false;
                item = comma + 1;
            }
        }
        if (!foldedOperand(text.mid(pos, columnEnd - pos), out))
            return false;
        *out += text.mid(columnEnd, open + 1 - columnEnd) + list + u')';
        *next = close + 1;
        return true;
    }

    // The terms of a PARTITION BY tell rows apart as equality does: a term that names a text
    // column is folded. start is just after BY; *next the end of the last term (ORDER BY or the
    // closing parenthesis of the window).
    bool partitionTerms(const QString &text, qsizetype start, QString *out, qsizetype *next)
    {
        qsizetype end = start;
        for (int depth = 0; end < text.size(); ++end) {
            const QChar c = text.at(end);
            if (c == u'\'' || c == u'"') {
                QString ignored;
                end = quotedEnd(text, end, &ignored) - 1;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && orderByAt(text, end)) {
                break;
            }
        }
        for (qsizetype term = start; term < end;) {
            const qsizetype comma = topLevelComma(text, term, end);
            const QString written = text.mid(term, comma - term);
            const QString trimmed = written.trimmed();
            const qsizetype lead = skipSpaces(written, 0);
            *out += written.left(lead);
            if (namesTextColumn(trimmed)) {
                *out += SqlDialects::folded(trimmed, SqlDialect::Postgres);
            } else if (!run(trimmed, out)) {
                return false;
            }
            *out += written.mid(lead + trimmed.size());
            if (comma < end)
                *out += u',';
            term = comma + 1;
        }
        *next = end;
        return true;
    }

    // A long list of numbers after In (the hits of a full-text search name every application)
    // costs an engine one parsed expression and one comparison to set up per number; the same
    // numbers as one array value are read in a single pass. start is just after the keyword;
    // false (nothing written) when no long list of whole numbers follows.
    bool longIntegerList(const QString &text, qsizetype start, QString *out, qsizetype *next)
    {
        QString numbers;
        const qsizetype end = longIntegerListEnd(text, start, &numbers);
        if (end < 0)
            return false;
        *out += text.mid(start - 2, 2);
        *out += m_server ? QStringLiteral(" (SELECT unnest('{%1}'::bigint[]))").arg(numbers)
                         : QStringLiteral(" (SELECT value FROM json_each('[%1]'))").arg(numbers);
        *next = end;
        return true;
    }

    // The length of Like or Not Like at pos, else 0.
    static qsizetype likeAt(const QString &text, qsizetype pos)
    {
        if (const qsizetype l = keywordAt(text, pos, u"Like"))
            return l;
        const qsizetype n = keywordAt(text, pos, u"Not");
        if (!n)
            return 0;
        const qsizetype after = skipSpaces(text, pos + n);
        const qsizetype l = after > pos + n ? keywordAt(text, after, u"Like") : 0;
        return l ? after + l - pos : 0;
    }

    // Like on the server as in the file: ASCII letters alike in either case and nothing else
    // folded (the C collation's case rule, which is also far quicker than the column's), and a
    // backslash in the pattern an ordinary character, where the server would take it as its
    // escape mark. The cast binds to the operand just before, which is a column, a call or a
    // parenthesised expression in the users' statements.
    void like(const QString &text, qsizetype pos, qsizetype length, QString *out, qsizetype *next)
    {
        const bool negated = keywordAt(text, pos, u"Not") != 0;
        *out += negated ? QStringLiteral("::text COLLATE \"C\" NOT ILIKE") : QStringLiteral("::text COLLATE \"C\" ILIKE");
        qsizetype at = skipSpaces(text, pos + length);
        *out += text.mid(pos + length, at - pos - length);
        if (at < text.size() && (text.at(at) == u'\'' || text.at(at) == u'"')) {
            QString pattern;
            at = quotedEnd(text, at, &pattern);
            pattern.replace(u'\\', QStringLiteral("\\\\"));
            *out += StatementTranslator::quoted(pattern);
        }
        *next = at;
    }

    // The office engine's Between takes its ends in either order; SQLite's finds nothing when
    // they are reversed. Ends known from their text are put in order here; others are ordered
    // by the engine with min() and max(). start is just after the keyword; false (nothing
    // written) when the ends cannot be told apart, and the text is then translated as it is.
    // With folded, the subject is a text column: the ends are folded as well, each after the
    // ends are put in order as texts.
    bool between(const QString &text, qsizetype start, QString *out, qsizetype *next, bool folded = false)
    {
        const qsizetype lowStart = skipSpaces(text, start);
        const qsizetype lowEnd = operandEnd(text, lowStart);
        if (lowEnd < 0)
            return false;
        const qsizetype andStart = skipSpaces(text, lowEnd);
        const qsizetype andLength = keywordAt(text, andStart, u"AND");
        if (!andLength)
            return false;
        const qsizetype highStart = skipSpaces(text, andStart + andLength);
        const qsizetype highEnd = operandEnd(text, highStart);
        if (highEnd < 0)
            return false;
        const QString lowText = text.mid(lowStart, lowEnd - lowStart);
        const QString highText = text.mid(highStart, highEnd - highStart);
        QString low;
        QString high;
        if (!run(lowText, &low) || !run(highText, &high))
            return false;
        *out += text.mid(start - 7, 7) + u' ';
        if (folded) {
            // The file orders the two ends by their code points, then compares the column with
            // them without regard to ASCII case; a number is an end as its digits.
            for (auto [end, written] : {std::pair{&low, lowText}, std::pair{&high, highText}}) {
                bool number = false;
                written.toDouble(&number);
                if (number)
                    *end = StatementTranslator::quoted(written);
            }
            const QString least = QStringLiteral("LEAST((%1) COLLATE ucs_basic, %2)").arg(low, high);
            const QString greatest = QStringLiteral("GREATEST((%1) COLLATE ucs_basic, %2)").arg(low, high);
            *out += SqlDialects::folded(least, SqlDialect::Postgres) + u' ' + text.mid(andStart, andLength) + u' '
                    + SqlDialects::folded(greatest, SqlDialect::Postgres);
        } else if (const std::optional<bool> swap = reversed(lowText, highText)) {
            if (*swap)
                std::swap(low, high);
            *out += low + u' ' + text.mid(andStart, andLength) + u' ' + high;
        } else {
            const QString ordered = m_server ? QStringLiteral("LEAST(%1, %2) %3 GREATEST(%1, %2)")
                                             : QStringLiteral("min(%1, %2) %3 max(%1, %2)");
            *out += ordered.arg(low, high, text.mid(andStart, andLength));
        }
        *next = highEnd;
        return true;
    }

    QString *m_error;
    bool m_server;
    bool m_distinct;
};

} // namespace

QString StatementTranslator::translate(const QString &statement, QString *error, SqlDialect dialect)
{
    QString out;
    out.reserve(statement.size() + 16);
    if (!Translation(statement, error, dialect).run(statement, &out))
        return QString();
    return out;
}

QString StatementTranslator::withLeadingColumn(const QString &sql, const QString &expressionWithAlias)
{
    static const QRegularExpression head(QStringLiteral("^\\s*select(\\s+distinct\\b)?\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        return sql;
    return sql.left(m.capturedEnd()).trimmed() + u' ' + expressionWithAlias + QStringLiteral(", ") + sql.mid(m.capturedEnd());
}

QString StatementTranslator::quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString StatementTranslator::placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}
