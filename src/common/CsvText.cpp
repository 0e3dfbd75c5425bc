#include "common/CsvText.h"

void CsvText::addLine(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &f : fields)
        written.append(field(f));
    m_text += written.join(u',') + QStringLiteral("\r\n");
}

void CsvText::addEmptyLine()
{
    m_text += QStringLiteral("\r\n");
}

QByteArray CsvText::bytes() const
{
    return QByteArray("\xEF\xBB\xBF") + m_text.toUtf8();
}

QString CsvText::field(const QString &text)
{
    const bool mustQuote = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')
                           || text.startsWith(u' ') || text.endsWith(u' ');
    if (!mustQuote)
        return text;
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}
