#include "common/CsvText.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

} // namespace

CsvText::CsvText(std::function<void(const QByteArray &)> write)
    : m_write(std::move(write))
{
    m_write(kByteOrderMark);
}

void CsvText::addLine(const QStringList &fields)
{
    append(line(fields));
}

QString CsvText::line(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &f : fields)
        written.append(field(f));
    return written.join(u',') + QStringLiteral("\r\n");
}

void CsvText::addEmptyLine()
{
    append(QStringLiteral("\r\n"));
}

void CsvText::append(const QString &line)
{
    if (m_write)
        m_write(line.toUtf8());
    else
        m_text += line;
}

QByteArray CsvText::bytes() const
{
    return kByteOrderMark + m_text.toUtf8();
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
