#include "common/SequentialFieldWriter.h"

#include "common/JapaneseText.h"

void SequentialFieldWriter::writeText(const QString &text)
{
    m_lines.append(u'"' + text + u'"');
}

void SequentialFieldWriter::writeNumber(int number)
{
    m_lines.append(QString::number(number));
}

QByteArray SequentialFieldWriter::bytes() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QStringLiteral("\r\n");
    bool lossless = true;
    QByteArray encoded = JapaneseText::encodeCp932(text, &lossless);
    if (lossless)
        return encoded;
    return JapaneseText::utf8Bom() + text.toUtf8();
}
