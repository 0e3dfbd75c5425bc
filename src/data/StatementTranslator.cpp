#include "data/StatementTranslator.h"

#include "common/JapaneseDate.h"

#include <QRegularExpression>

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

class Translation
{
public:
    explicit Translation(QString *error)
        : m_error(error)
    {
    }

    bool run(const QString &text, QString *out)
    {
        static const QRegularExpression comparedWithTruth(QStringLiteral("\\s*=\\s*(True|False)\\b"),
                                                          QRegularExpression::CaseInsensitiveOption);
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QChar c = text.at(pos);
            if (c == u'\'' || c == u'"') {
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
            } else if (const qsizetype t = keywordAt(text, pos, u"True")) {
                *out += u'1';
                pos += t;
            } else if (const qsizetype f = keywordAt(text, pos, u"False")) {
                *out += u'0';
                pos += f;
            } else {
                *out += c;
                ++pos;
            }
        }
        return true;
    }

private:
    QString *m_error;
};

} // namespace

QString StatementTranslator::translate(const QString &statement, QString *error)
{
    QString out;
    out.reserve(statement.size() + 16);
    if (!Translation(error).run(statement, &out))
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
