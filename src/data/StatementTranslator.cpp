#include "data/StatementTranslator.h"

#include "data/FoldedComparisons.h"
#include "data/StatementRewrites.h"
#include "data/StatementScanner.h"
#include "data/StatementWalk.h"

#include <QRegularExpression>

namespace {

using Scanner = StatementScanner;

// One translation of a statement: the walk through its text, which hands each form it meets to
// its rewrite and copies the rest as it is.
class Translation final : public StatementWalk
{
public:
    Translation(const QString &statement, QString *error, SqlDialect dialect)
        : m_rewrites(*this, dialect, isDistinct(statement), error)
        , m_folding(*this, m_rewrites)
        , m_server(dialect == SqlDialect::Postgres)
    {
    }

    bool translate(const QString &text, QString *out) override
    {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QChar c = text.at(pos);
            if (Scanner::isWordChar(c) && (c.isDigit() || (pos > 0 && Scanner::isWordChar(text.at(pos - 1))))) {
                // The rest of a word, or a number: nothing in it is translated, and a list of
                // every application's number is long.
                qsizetype end = pos + 1;
                while (end < text.size() && Scanner::isWordChar(text.at(end)))
                    ++end;
                *out += QStringView(text).mid(pos, end - pos);
                pos = end;
            } else if (m_server && m_folding.comparison(text, pos, out, &pos)) {
                continue;
            } else if (const qsizetype p = m_server ? Scanner::partitionByAt(text, pos) : 0) {
                *out += text.mid(pos, p);
                if (!m_folding.partitionTerms(text, pos + p, out, &pos))
                    return false;
            } else if (Scanner::isQuoteMark(c)) {
                // Both quote marks delimit text in the users' statements; SQLite's is '…'.
                QString content;
                pos = Scanner::quotedEnd(text, pos, &content);
                *out += StatementTranslator::quoted(content);
            } else if (const qsizetype end = Scanner::dateLiteralEnd(text, pos); end > pos) {
                if (!m_rewrites.dateLiteral(text.mid(pos + 1, end - pos - 1), out))
                    return false;
                pos = end + 1;
            } else if (const qsizetype n = Scanner::keywordAt(text, pos, u"IsNull")) {
                if (!m_rewrites.isNull(text, pos, n, out, &pos))
                    return false;
            } else if (const qsizetype o = Scanner::orderByAt(text, pos)) {
                *out += text.mid(pos, o);
                if (!m_rewrites.orderTerms(text, pos + o, out, &pos))
                    return false;
            } else if (const qsizetype i = Scanner::keywordAt(text, pos, u"In"); i && m_rewrites.longIntegerList(text, pos + i, out, &pos)) {
                continue;
            } else if (const qsizetype b = Scanner::keywordAt(text, pos, u"Between"); b && m_rewrites.between(text, pos + b, out, &pos)) {
                continue;
            } else if (m_rewrites.columnComparedWithText(text, pos, out, &pos)) {
                continue;
            } else if (const qsizetype t = m_server ? Scanner::trimAt(text, pos) : 0) {
                if (!m_rewrites.trim(text, pos, t, out, &pos))
                    return false;
            } else if (const qsizetype l = m_server ? Scanner::likeAt(text, pos) : 0) {
                m_rewrites.like(text, pos, l, out, &pos);
            } else if (const qsizetype t = Scanner::keywordAt(text, pos, u"True")) {
                *out += m_rewrites.truth(true);
                pos += t;
            } else if (const qsizetype f = Scanner::keywordAt(text, pos, u"False")) {
                *out += m_rewrites.truth(false);
                pos += f;
            } else {
                *out += c;
                ++pos;
            }
        }
        return true;
    }

private:
    // The server orders a SELECT DISTINCT only by what it selects.
    static bool isDistinct(const QString &statement)
    {
        static const QRegularExpression distinct(QStringLiteral("^\\s*select\\s+distinct\\b"), QRegularExpression::CaseInsensitiveOption);
        return distinct.match(statement).hasMatch();
    }

    StatementRewrites m_rewrites;
    FoldedComparisons m_folding;
    bool m_server;
};

} // namespace

QString StatementTranslator::translate(const QString &statement, QString *error, SqlDialect dialect)
{
    QString out;
    out.reserve(statement.size() + 16);
    if (!Translation(statement, error, dialect).translate(statement, &out))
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
