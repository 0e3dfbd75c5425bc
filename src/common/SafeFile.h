#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

// Writes a file whole or not at all: the bytes go to a temporary file beside the target, which
// is flushed and synced to the disk before it is renamed over the target, and the rename is
// synced with its folder. On any failure the
// temporary file is dropped and the previous file stays as it was.
//
// A name that is a symbolic link writes the file it leads to, and the link stays a link. A
// name that holds something other than a plain file (a named pipe, a device, a folder) is
// refused, never replaced.
class SafeFile
{
public:
    // False with the reason in *error (when given): the system's own words where it gave them.
    static bool write(const QString &path, const QByteArray &bytes, QString *error);

    // The same for a file too large to be made in memory first: fill writes it into the
    // temporary file (with put) and returns false with the reason when it cannot.
    using Fill = std::function<bool(QFileDevice &file, QString *error)>;
    static bool writeWith(const QString &path, const Fill &fill, QString *error);

    // The file that a name leads to, every link followed: what a command that replaces a file
    // writes, so that a link keeps pointing where it did. A name of no file yet stays as given.
    static QString resolved(const QString &path);

    // Writes bytes to a file being filled; false with the system's reason.
    static bool put(QFileDevice &file, const char *bytes, qint64 size, QString *error);
};
