#include "common/SequentialFieldWriter.h"

#include "common/JapaneseText.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

bool SequentialFieldWriter::save(const QString &path, QString *error) const
{
    return saveBytes(path, bytes(), error);
}

bool SequentialFieldWriter::saveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // QSaveFile::commit() renames the file into place even when its last buffered write failed,
    // so a full disk would leave a short file reported as saved: every byte is pushed out and
    // checked first, and a failure drops the temporary file and keeps the old one.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // A short write leaves no error on the file itself; the system's reason is in errno.
        const int reason = errno;
        if (error)
            *error = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
