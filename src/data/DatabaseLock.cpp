#include "data/DatabaseLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameInode(int fd, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// Opens the lock file and locks it. A file that its last holder removed between the open and
// the lock is opened again, so that two programs never lock two different files of one name.
int lockedFile(const QByteArray &path, int operation, int *failure)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A folder the user may only read: an existing lock file still serves.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *failure = errno;
            return -1;
        }
        if (::flock(fd, operation | LOCK_NB) != 0) {
            *failure = errno;
            ::close(fd);
            return -1;
        }
        if (sameInode(fd, path))
            return fd;
        ::close(fd);
    }
    *failure = EAGAIN;
    return -1;
}

QString unwritableReason(int failure)
{
    return failure == EACCES || failure == EPERM || failure == EROFS ? QStringLiteral("ロックファイルを作成する権限がありません")
                                                                     : QStringLiteral("ロックファイルを作成できません（%1）")
                                                                           .arg(QString::fromLocal8Bit(std::strerror(failure)));
}

// The program named in the lock file, or a plain word when that program has ended.
QString describeHolder(const QString &file)
{
    QFile lock(file);
    QByteArray contents;
    if (lock.open(QIODevice::ReadOnly))
        contents = lock.read(1024);
    const QList<QByteArray> lines = contents.split('\n');
    if (lines.size() >= 3) {
        const qint64 pid = lines.at(0).toLongLong();
        const QString program = QString::fromUtf8(lines.at(1));
        const QString host = QString::fromUtf8(lines.at(2));
        const bool here = host == QSysInfo::machineHostName();
        const bool running = pid > 0 && (!here || ::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (running)
            return QStringLiteral("%1、プロセス番号 %2、コンピュータ %3").arg(program.isEmpty() ? QStringLiteral("不明なプログラム") : program).arg(pid).arg(host);
    }
    return QStringLiteral("使用中のプログラムは不明です");
}

void writeHolder(int fd)
{
    const QByteArray line = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                            + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8()
                            + '\n';
    // The line only names the holder in messages: a lock file opened read-only, in a folder the
    // user may only read, locks as well without it.
    if (::ftruncate(fd, 0) == 0)
        static_cast<void>(::pwrite(fd, line.constData(), size_t(line.size()), 0));
}

} // namespace

DatabaseLock::DatabaseLock() = default;

DatabaseLock::~DatabaseLock()
{
    release();
}

QString DatabaseLock::fileOf(const QString &databasePath)
{
    // The lock goes with the file, not with the name it was reached by: a database opened
    // through a link is locked where a compaction of the file itself looks.
    const QString resolved = QFileInfo(databasePath).canonicalFilePath();
    return (resolved.isEmpty() ? databasePath : resolved) + QStringLiteral(".lock");
}

DatabaseLock::Outcome DatabaseLock::take(const QString &databasePath, Use use, QString *holder)
{
    release();
    const QString file = fileOf(databasePath);
    const QByteArray path = QFile::encodeName(file);
    int failure = 0;
    int fd = lockedFile(path, LOCK_EX, &failure);
    if (fd >= 0) {
        writeHolder(fd);
        // A working program lets others work beside it, and keeps a compaction away.
        if (use == Use::Working && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            *holder = describeHolder(file);
            return Outcome::Compacting;
        }
        m_fd = fd;
        m_file = file;
        return Outcome::Taken;
    }
    if (failure != EWOULDBLOCK) {
        *holder = unwritableReason(failure);
        return Outcome::Unwritable;
    }
    // Working programs share the file; a compaction has it alone.
    fd = lockedFile(path, LOCK_SH, &failure);
    *holder = describeHolder(file);
    if (fd < 0)
        return failure == EWOULDBLOCK ? Outcome::Compacting : Outcome::Unwritable;
    if (use == Use::Compacting) {
        ::close(fd);
        return Outcome::InUse;
    }
    m_fd = fd;
    m_file = file;
    return Outcome::Shared;
}

void DatabaseLock::release()
{
    if (m_fd < 0)
        return;
    // The last program to let go removes the file; one that others still hold stays. The
    // removal happens under the exclusive lock, and a program that opened the removed file
    // meanwhile sees that its name leads elsewhere and opens it again.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && sameInode(m_fd, QFile::encodeName(m_file)))
        QFile::remove(m_file);
    ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}
