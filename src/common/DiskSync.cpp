#include "common/DiskSync.h"

#include "common/SystemError.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool syncPath(const QString &path, int flags, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (error)
            *error = QStringLiteral("「%1」をディスクに書き込めません（%2）。").arg(path, systemError());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

bool DiskSync::file(const QString &path, QString *error)
{
    return syncPath(path, O_RDONLY, error);
}

bool DiskSync::folder(const QString &path, QString *error)
{
    return syncPath(path, O_RDONLY | O_DIRECTORY, error);
}
