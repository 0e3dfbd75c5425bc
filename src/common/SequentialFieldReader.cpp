#include "common/SequentialFieldReader.h"

#include "common/JapaneseText.h"

#include <QFile>
#include <QFileInfo>

SequentialFieldReader::SequentialFieldReader(QString text)
    : m_text(std::move(text))
{
}

bool SequentialFieldReader::readSettingsFile(const QString &path, QString *text, QString *error)
{
    // A settings file is a few lines. Anything else of that name (a pipe that would wait for a
    // writer for ever, a device without end, a huge file) is refused before it is opened.
    constexpr qint64 limit = 64 * 1024;
    const QFileInfo info(path);
    QString refusal;
    if (info.exists() && !info.isFile())
        refusal = QStringLiteral("「%1」は通常のファイルではありません。").arg(path);
    else if (info.size() > limit)
        refusal = QStringLiteral("「%1」は設定ファイルとしては大きすぎます（%2 バイト）。").arg(path).arg(info.size());
    QFile file(path);
    if (refusal.isEmpty() && !file.open(QIODevice::ReadOnly))
        refusal = file.errorString();
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The file may have grown since it was looked at.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        if (error)
            *error = QStringLiteral("「%1」は設定ファイルとしては大きすぎます。").arg(path);
        return false;
    }
    *text = JapaneseText::decodeSettingsFile(bytes);
    return true;
}

bool SequentialFieldReader::atEnd() const
{
    qsizetype pos = m_pos;
    while (pos < m_text.size() && m_text.at(pos) == u' ')
        ++pos;
    return pos >= m_text.size();
}

QString SequentialFieldReader::next()
{
    while (m_pos < m_text.size() && m_text.at(m_pos) == u' ')
        ++m_pos;
    if (m_pos >= m_text.size())
        return QString();

    QString field;
    if (m_text.at(m_pos) == u'"') {
        const qsizetype close = m_text.indexOf(u'"', m_pos + 1);
        const qsizetype end = close < 0 ? m_text.size() : close;
        field = m_text.mid(m_pos + 1, end - m_pos - 1);
        m_pos = close < 0 ? m_text.size() : close + 1;
        // Text after the closing quote up to the separator belongs to no field.
        while (m_pos < m_text.size() && m_text.at(m_pos) != u',' && m_text.at(m_pos) != u'\r'
               && m_text.at(m_pos) != u'\n')
            ++m_pos;
    } else {
        qsizetype end = m_pos;
        while (end < m_text.size() && m_text.at(end) != u',' && m_text.at(end) != u'\r'
               && m_text.at(end) != u'\n')
            ++end;
        field = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
    }
    skipSeparatorAfterField();
    return field;
}

void SequentialFieldReader::skipSeparatorAfterField()
{
    if (m_pos >= m_text.size())
        return;
    const QChar c = m_text.at(m_pos);
    if (c == u',') {
        ++m_pos;
    } else if (c == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
            ++m_pos;
    } else if (c == u'\n') {
        ++m_pos;
    }
}
