#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the bytes go to a temporary file beside the target, which
// is flushed and synced to the disk before it is renamed over the target, and the rename is
// synced with its folder. On any failure the
// temporary file is dropped and the previous file stays as it was.
class SafeFile
{
public:
    // False with the reason in *error (when given): the system's own words where it gave them.
    static bool write(const QString &path, const QByteArray &bytes, QString *error);
};
