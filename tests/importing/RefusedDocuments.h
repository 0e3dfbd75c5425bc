#pragma once

#include "importing/DocumentText.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <sys/stat.h>

// Paths named like filing documents that the reader must refuse: a FIFO (opening it waits for a
// writer), a device that never ends, and a file one byte over the size limit (sparse, so it
// costs no disk space).
class RefusedDocuments
{
public:
    struct Case
    {
        QByteArray name;
        QString path;
        // Words of the refusal message.
        QString reason;
    };

    // Makes the files in folder. Empty when one of them cannot be made.
    static QList<Case> make(const QString &folder)
    {
        const QString notRegular = QStringLiteral("通常のファイルではない");
        const QString fifo = QDir(folder).filePath(QStringLiteral("fifo.htm"));
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            return {};
        const QString large = QDir(folder).filePath(QStringLiteral("large.htm"));
        if (!sparseFile(large, DocumentText::maxBytes + 1))
            return {};
        return {{"FIFO named .htm", fifo, notRegular},
                {"/dev/zero", QStringLiteral("/dev/zero"), notRegular},
                {"sparse file one byte over the limit", large, QStringLiteral("16 MBを超える")}};
    }

    static bool sparseFile(const QString &path, qint64 size)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }
};
