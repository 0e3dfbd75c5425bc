#include "common/SafeFile.h"

#include "common/DiskSync.h"
#include "common/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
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
    return reason != 0 ? systemError(reason) : otherwise;
}

} // namespace

bool SafeFile::put(QFileDevice &file, const char *bytes, qint64 size, QString *error)
{
    // A short write leaves no error on the file itself; the reason is in errno.
    errno = 0;
    if (file.write(bytes, size) == size)
        return true;
    return failed(error, systemReason(errno, file.errorString()));
}

bool SafeFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeWith(path, [&bytes](QFileDevice &file, QString *reason) { return put(file, bytes.constData(), bytes.size(), reason); }, error);
}

QString SafeFile::resolved(const QString &path)
{
    const QFileInfo given(path);
    const QString canonical = given.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return given.isSymLink() ? given.symLinkTarget() : path;
}

bool SafeFile::writeWith(const QString &path, const Fill &fill, QString *error)
{
    const QString target = resolved(path);
    // A pipe, a device or a folder would be replaced by a plain file of its name.
    struct stat existing {};
    if (::lstat(QFile::encodeName(target).constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return failed(error, QStringLiteral("「%1」は通常のファイルではないため、書き込みません（名前付きパイプ、装置やフォルダーは置き換えません）。").arg(path));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, file.errorString());
    QString reason;
    if (!fill(file, &reason)) {
        file.cancelWriting();
        return failed(error, reason);
    }
    // QSaveFile::commit() renames the file into place even when its last buffered write failed,
    // so a full disk would leave a short file reported as saved: every byte is pushed out and
    // checked first.
    errno = 0;
    if (!file.flush()) {
        reason = systemReason(errno, file.errorString());
        file.cancelWriting();
        return failed(error, reason);
    }
    // commit() syncs as well but passes over a failure, and a disk that could not keep the bytes
    // must not get the name of the old file.
    if (::fsync(file.handle()) != 0) {
        reason = systemReason(errno, QStringLiteral("fsync failed"));
        file.cancelWriting();
        return failed(error, reason);
    }
    if (!file.commit())
        return failed(error, file.errorString());
    // The rename itself is only kept once the folder's list of names is on the disk.
    return DiskSync::folder(QFileInfo(target).absolutePath(), error);
}
