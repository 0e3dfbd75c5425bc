#include "data/StatementTranslator.h"

#include "common/JapaneseDate.h"

#include <QRegularExpression>

namespace {

bool translateUnquoted(QString segment, QString *out, QString *error)
{
    static const QRegularExpression isNullCompared(
        QStringLiteral("\\bIsNull\\s*\\(([^()]*)\\)\\s*=\\s*(True|False)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isNullBare(QStringLiteral("\\bIsNull\\s*\\(([^()]*)\\)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trueWord(QStringLiteral("\\bTrue\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression falseWord(QStringLiteral("\\bFalse\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dateLiteral(QStringLiteral("#([^#]*)#"));

    QString result;
    qsizetype last = 0;
    for (auto it = isNullCompared.globalMatch(segment); it.hasNext();) {
        const auto m = it.next();
        result += segment.mid(last, m.capturedStart() - last);
        const bool isTrue = m.captured(2).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        result += QStringLiteral("(%1 IS %2NULL)").arg(m.captured(1).trimmed(), isTrue ? QString() : QStringLiteral("NOT "));
        last = m.capturedEnd();
    }
    result += segment.mid(last);
    segment = result;
    segment.replace(isNullBare, QStringLiteral("(\\1 IS NULL)"));
    segment.replace(trueWord, QStringLiteral("1"));
    segment.replace(falseWord, QStringLiteral("0"));

    result.clear();
    last = 0;
    for (auto it = dateLiteral.globalMatch(segment); it.hasNext();) {
        const auto m = it.next();
        const auto date = JapaneseDate::parse(m.captured(1));
        if (!date) {
            if (error)
                *error = QStringLiteral("日付ではありません: #%1#").arg(m.captured(1));
            return false;
        }
        result += segment.mid(last, m.capturedStart() - last);
        result += u'\'' + JapaneseDate::iso(*date) + u'\'';
        last = m.capturedEnd();
    }
    result += segment.mid(last);
    *out += result;
    return true;
}

} // namespace

QString StatementTranslator::translate(const QString &statement, QString *error)
{
    QString out;
    out.reserve(statement.size() + 16);
    qsizetype pos = 0;
    while (pos < statement.size()) {
        // Find the next quoted text; everything before it is statement syntax.
        qsizetype quote = pos;
        while (quote < statement.size() && statement.at(quote) != u'\'' && statement.at(quote) != u'"')
            ++quote;
        if (!translateUnquoted(statement.mid(pos, quote - pos), &out, error))
            return QString();
        if (quote >= statement.size())
            break;
        const QChar mark = statement.at(quote);
        qsizetype end = quote + 1;
        QString literal;
        while (end < statement.size()) {
            if (statement.at(end) == mark) {
                if (end + 1 < statement.size() && statement.at(end + 1) == mark) {
                    literal += mark;
                    end += 2;
                    continue;
                }
                break;
            }
            literal += statement.at(end);
            ++end;
        }
        // Both quote marks delimit text in the users' statements; SQLite's text literal is '…'.
        out += quoted(literal);
        pos = end + 1;
    }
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
