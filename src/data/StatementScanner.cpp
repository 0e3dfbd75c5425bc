#include "data/StatementScanner.h"

#include "common/AsciiDigit.h"

namespace {

// The length of first at pos followed by BY (any spaces between), else 0.
qsizetype twoWordsAt(const QString &text, qsizetype pos, QStringView first)
{
    const qsizetype length = StatementScanner::keywordAt(text, pos, first);
    if (!length)
        return 0;
    const qsizetype by = StatementScanner::skipSpaces(text, pos + length);
    const qsizetype byLength = StatementScanner::keywordAt(text, by, u"BY");
    return byLength ? by + byLength - pos : 0;
}

// The first position from pos, before end, of a character outside quoted text for which
// stop(c, i, depth) holds, depth counting the parentheses opened since pos and not yet closed;
// -1 when there is none.
template <typename Stop>
qsizetype firstUnquoted(const QString &text, qsizetype pos, qsizetype end, Stop stop)
{
    int depth = 0;
    for (qsizetype i = pos; i < end; ++i) {
        const QChar c = text.at(i);
        if (StatementScanner::isQuoteMark(c)) {
            i = StatementScanner::quotedEnd(text, i) - 1;
        } else if (stop(c, i, depth)) {
            return i;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
    }
    return -1;
}

} // namespace

qsizetype StatementScanner::orderByAt(const QString &text, qsizetype pos)
{
    return twoWordsAt(text, pos, u"ORDER");
}

qsizetype StatementScanner::partitionByAt(const QString &text, qsizetype pos)
{
    return twoWordsAt(text, pos, u"PARTITION");
}

qsizetype StatementScanner::likeAt(const QString &text, qsizetype pos)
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

qsizetype StatementScanner::trimAt(const QString &text, qsizetype pos)
{
    for (QStringView name : {u"Trim", u"LTrim", u"RTrim"}) {
        if (const qsizetype n = keywordAt(text, pos, name)) {
            const qsizetype open = skipSpaces(text, pos + n);
            return open < text.size() && text.at(open) == u'(' ? open + 1 - pos : 0;
        }
    }
    return 0;
}

qsizetype StatementScanner::comparisonAt(const QString &text, qsizetype pos)
{
    for (QStringView op : {u"<>", u"<=", u">=", u"!=", u"=", u"<", u">"}) {
        if (QStringView(text).mid(pos, op.size()) == op)
            return op.size();
    }
    return 0;
}

qsizetype StatementScanner::nameAt(const QString &text, qsizetype pos)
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

bool StatementScanner::isName(const QString &text)
{
    return nameAt(text, 0) == text.size();
}

qsizetype StatementScanner::quotedEnd(const QString &text, qsizetype pos, QString *content)
{
    const QChar mark = text.at(pos);
    qsizetype end = pos + 1;
    while (end < text.size()) {
        if (text.at(end) == mark) {
            if (end + 1 < text.size() && text.at(end + 1) == mark) {
                if (content)
                    *content += mark;
                end += 2;
                continue;
            }
            return end + 1;
        }
        if (content)
            *content += text.at(end);
        ++end;
    }
    return end;
}

qsizetype StatementScanner::closingParenthesis(const QString &text, qsizetype open)
{
    return firstUnquoted(text, open, text.size(), [](QChar c, qsizetype, int depth) { return c == u')' && depth == 1; });
}

qsizetype StatementScanner::dateLiteralEnd(const QString &text, qsizetype pos)
{
    if (text.at(pos) != u'#')
        return -1;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'#')
            return i;
        if (isQuoteMark(c))
            return -1;
    }
    return -1;
}

qsizetype StatementScanner::operandEnd(const QString &text, qsizetype pos)
{
    if (pos >= text.size())
        return -1;
    const QChar c = text.at(pos);
    if (c == u'#') {
        const qsizetype end = dateLiteralEnd(text, pos);
        return end < 0 ? -1 : end + 1;
    }
    if (isQuoteMark(c))
        return quotedEnd(text, pos);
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
    const qsizetype open = skipSpaces(text, end);
    if (open < text.size() && text.at(open) == u'(') {
        const qsizetype close = closingParenthesis(text, open);
        return close < 0 ? -1 : close + 1;
    }
    return end;
}

qsizetype StatementScanner::comparedOperandEnd(const QString &text, qsizetype pos)
{
    if (pos < text.size() && text.at(pos) == u'?')
        return pos + 1;
    return operandEnd(text, pos);
}

std::optional<StatementScanner::BetweenEnds> StatementScanner::betweenEnds(const QString &text, qsizetype start)
{
    BetweenEnds ends;
    ends.lowStart = skipSpaces(text, start);
    ends.lowEnd = operandEnd(text, ends.lowStart);
    if (ends.lowEnd < 0)
        return std::nullopt;
    ends.andStart = skipSpaces(text, ends.lowEnd);
    ends.andLength = keywordAt(text, ends.andStart, u"AND");
    if (!ends.andLength)
        return std::nullopt;
    ends.highStart = skipSpaces(text, ends.andStart + ends.andLength);
    ends.highEnd = operandEnd(text, ends.highStart);
    if (ends.highEnd < 0)
        return std::nullopt;
    return ends;
}

qsizetype StatementScanner::topLevelComma(const QString &text, qsizetype pos, qsizetype end)
{
    const qsizetype comma = firstUnquoted(text, pos, end, [](QChar c, qsizetype, int depth) { return c == u',' && depth == 0; });
    return comma < 0 ? end : comma;
}

qsizetype StatementScanner::orderTermEnd(const QString &text, qsizetype pos)
{
    const qsizetype end = firstUnquoted(text, pos, text.size(), [&text](QChar c, qsizetype i, int depth) {
        return depth == 0 && (c == u')' || c == u',' || keywordAt(text, i, u"LIMIT"));
    });
    return end < 0 ? text.size() : end;
}

qsizetype StatementScanner::partitionTermsEnd(const QString &text, qsizetype pos)
{
    const qsizetype end = firstUnquoted(text, pos, text.size(), [&text](QChar c, qsizetype i, int depth) {
        return depth == 0 && (c == u')' || orderByAt(text, i));
    });
    return end < 0 ? text.size() : end;
}

qsizetype StatementScanner::integerListEnd(const QString &text, qsizetype pos, qsizetype atLeast, QString *numbers)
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
    if (count < atLeast)
        return -1;
    *numbers = std::move(joined);
    return at + 1;
}
