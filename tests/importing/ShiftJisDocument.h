#pragma once

#include "common/JapaneseText.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// Test documents written the way the filing software writes them: CP932 with CR LF line ends.
class ShiftJisDocument
{
public:
    // Returns the file's path, or an empty text when a line has no CP932 form or the file
    // cannot be written.
    static QString write(const QString &folder, const QString &fileName, const QStringList &lines)
    {
        bool lossless = false;
        const QByteArray bytes = JapaneseText::encodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &lossless);
        if (!lossless)
            return QString();
        return writeBytes(folder, fileName, bytes);
    }

    static QString writeBytes(const QString &folder, const QString &fileName, const QByteArray &bytes)
    {
        const QString path = QDir(folder).filePath(fileName);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
};
