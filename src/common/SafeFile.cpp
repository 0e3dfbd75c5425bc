#include "common/SafeFile.h"

#include "common/DiskSync.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString systemReason(int reason, const QString &otherwise)
{
    return reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : otherwise;
}

} // namespace

bool SafeFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, file.errorString());
    // QSaveFile::commit() renames the file into place even when its last buffered write failed,
    // so a full disk would leave a short file reported as saved: every byte is pushed out and
    // checked first. A short write leaves no error on the file itself; the reason is in errno.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = systemReason(errno, file.errorString());
        file.cancelWriting();
        return failed(error, reason);
    }
    // commit() syncs as well but passes over a failure, and a disk that could not keep the bytes
    // must not get the name of the old file.
    if (::fsync(file.handle()) != 0) {
        const QString reason = systemReason(errno, QStringLiteral("fsync failed"));
        file.cancelWriting();
        return failed(error, reason);
    }
    if (!file.commit())
        return failed(error, file.errorString());
    // The rename itself is only kept once the folder's list of names is on the disk.
    return DiskSync::folder(QFileInfo(path).absolutePath(), error);
}
