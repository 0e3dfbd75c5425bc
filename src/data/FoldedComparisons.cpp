/*
 * Rewrites comparisons that involve a text column so that the Postgres server compares folded
 * operands. comparison() reads the left operand and then chooses the path: a plain operator is
 * handled in place, In goes to list(), and Between goes to the shared StatementRewrites. Operands
 * are translated by the walk before they are folded, so nested expressions are rewritten too. On
 * success the new text has been appended to *out and *next tells the caller where to go on
 * reading.
 */
#include "data/FoldedComparisons.h"

#include "data/Schema.h"
#include "data/StatementRewrites.h"
#include "data/StatementScanner.h"
#include "data/StatementTranslator.h"
#include "data/StatementWalk.h"
#include "files/SqlDialect.h"

namespace {

using Scanner = StatementScanner;

bool isTextColumn(const QString &name)
{
    // Only the part after the last dot is looked up: Ord.整理番号 is tested as 整理番号. Without a dot
    // lastIndexOf gives -1, so the whole name is taken.
    return Schema::isTextColumn(name.mid(name.lastIndexOf(u'.') + 1));
}

QString folded(const QString &expression)
{
    return SqlDialects::folded(expression, SqlDialect::Postgres);
}

} // namespace

// Both references are kept, so the walk and the rewrites must outlive this object.
FoldedComparisons::FoldedComparisons(StatementWalk &walk, StatementRewrites &rewrites)
    : m_walk(walk)
    , m_rewrites(rewrites)
{
}

bool FoldedComparisons::namesTextColumn(const QString &operand)
{
    return Scanner::isName(operand) && isTextColumn(operand);
}

bool FoldedComparisons::comparison(const QString &text, qsizetype pos, QString *out, qsizetype *next)
{
    qsizetype leftEnd = pos;
    bool leftColumn = false;
    const QChar c = text.at(pos);
    if (const qsizetype n = Scanner::nameAt(text, pos)) {
        leftEnd = pos + n;
        leftColumn = isTextColumn(text.mid(pos, n));
        // A name followed by a parenthesis is a function call, not a column, even when a column
        // has the same name.
        const qsizetype after = Scanner::skipSpaces(text, leftEnd);
        if (after < text.size() && text.at(after) == u'(')
            return false;
    } else if (Scanner::isQuoteMark(c)) {
        leftEnd = Scanner::quotedEnd(text, pos);
    } else if (c == u'?') {
        leftEnd = pos + 1;
    } else {
        return false;
    }
    const qsizetype opStart = Scanner::skipSpaces(text, leftEnd);
    if (const qsizetype op = Scanner::comparisonAt(text, opStart)) {
        const qsizetype rightStart = Scanner::skipSpaces(text, opStart + op);
        const qsizetype rightEnd = Scanner::comparedOperandEnd(text, rightStart);
        if (rightEnd < 0)
            return false;
        // One text column on either side is enough: in ? = 整理番号 the left operand is a bound value
        // and the right one decides.
        if (!leftColumn && !namesTextColumn(text.mid(rightStart, rightEnd - rightStart)))
            return false;
        if (!operand(text.mid(pos, leftEnd - pos), out))
            return false;
        *out += text.mid(leftEnd, rightStart - leftEnd);
        if (!operand(text.mid(rightStart, rightEnd - rightStart), out))
            return false;
        *next = rightEnd;
        return true;
    }
    // In and Between are folded for a text column on their left only; a quoted text or a bound
    // value there ends the attempt.
    if (!leftColumn)
        return false;
    // Steps over an optional Not. The word itself is not lost: the text between the column and the
    // keyword or list is copied as written.
    qsizetype keyword = opStart;
    if (const qsizetype n = Scanner::keywordAt(text, keyword, u"Not"))
        keyword = Scanner::skipSpaces(text, keyword + n);
    if (const qsizetype i = Scanner::keywordAt(text, keyword, u"In"))
        return list(text, pos, leftEnd, keyword + i, out, next);
    if (const qsizetype b = Scanner::keywordAt(text, keyword, u"Between")) {
        // Subject and range are built apart and joined at the end, so that a range that cannot be
        // rewritten leaves *out untouched.
        QString subject;
        if (!operand(text.mid(pos, leftEnd - pos), &subject))
            return false;
        QString range;
        if (!m_rewrites.between(text, keyword + b, &range, next, true))
            return false;
        *out += subject + text.mid(leftEnd, keyword - leftEnd) + range;
        return true;
    }
    return false;
}

bool FoldedComparisons::partitionTerms(const QString &text, qsizetype start, QString *out, qsizetype *next)
{
    const qsizetype end = Scanner::partitionTermsEnd(text, start);
    // Each term is cut at the next comma outside parentheses. The last one has no comma and runs
    // to end, so term becomes end + 1 and the loop stops.
    for (qsizetype term = start; term < end;) {
        const qsizetype comma = Scanner::topLevelComma(text, term, end);
        const QString written = text.mid(term, comma - term);
        const QString trimmed = written.trimmed();
        // The spaces around a term are copied as they stand; only the trimmed term is folded or
        // translated.
        const qsizetype lead = Scanner::skipSpaces(written, 0);
        *out += written.left(lead);
        if (namesTextColumn(trimmed)) {
            *out += folded(trimmed);
        } else if (!m_walk.translate(trimmed, out)) {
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

// An operand compared with a text column, translated and folded. A number is compared as its
// digits, as the file compares it with a text column.
bool FoldedComparisons::operand(const QString &written, QString *out)
{
    // The number 12 is turned into the quoted text '12' before it is folded, so that both sides of
    // the comparison are texts.
    const QString trimmed = written.trimmed();
    bool number = false;
    trimmed.toDouble(&number);
    if (number) {
        *out += folded(StatementTranslator::quoted(trimmed));
        return true;
    }
    QString translated;
    if (!m_walk.translate(trimmed, &translated))
        return false;
    *out += folded(translated);
    return true;
}

// column In (…) with every listed value folded, or with the folded values of a subquery.
// start is just after In; false (nothing written) when no parenthesised list follows.
bool FoldedComparisons::list(const QString &text, qsizetype pos, qsizetype columnEnd, qsizetype start, QString *out, qsizetype *next)
{
    const qsizetype open = Scanner::skipSpaces(text, start);
    const qsizetype close = open < text.size() && text.at(open) == u'(' ? Scanner::closingParenthesis(text, open) : -1;
    if (close < 0)
        return false;
    QString items;
    // A subquery is translated whole and wrapped in an outer SELECT. The alias listed(value) gives
    // its column a known name, so the result can be folded whatever the column was called.
    if (Scanner::keywordAt(text, Scanner::skipSpaces(text, open + 1), u"select")) {
        QString subquery;
        if (!m_walk.translate(text.mid(open + 1, close - open - 1), &subquery))
            return false;
        items = QStringLiteral("SELECT %1 FROM (%2) AS listed(value)").arg(folded(QStringLiteral("listed.value")), subquery);
    } else {
        // For ('A', 5) the first item ends at the comma and the second at close; item then becomes
        // close + 1, which ends the loop.
        for (qsizetype item = open + 1; item <= close;) {
            const qsizetype comma = Scanner::topLevelComma(text, item, close);
            if (item > open + 1)
                items += QStringLiteral(", ");
            if (!operand(text.mid(item, comma - item), &items))
                return false;
            item = comma + 1;
        }
    }
    // The column is written only after all items have succeeded, so a failing item leaves *out as
    // it was. The copied stretch up to the parenthesis carries In or Not In.
    if (!operand(text.mid(pos, columnEnd - pos), out))
        return false;
    *out += text.mid(columnEnd, open + 1 - columnEnd) + items + u')';
    *next = close + 1;
    return true;
}
