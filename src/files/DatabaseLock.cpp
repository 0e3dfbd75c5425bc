#include "files/DatabaseLock.h"

#include "common/SafeFile.h"
#include "common/SystemError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The places in the lock file: the use, the mark of a compaction at work, and the slots of the
// working programs; the records of their names lie after them.
constexpr off_t kUse = 0;
constexpr off_t kCompactionMark = 1;
constexpr off_t kFirstSlot = 2;
constexpr int kSlots = 64;
constexpr off_t kRecords = 4096;
constexpr qsizetype kRecordSize = 256;

// The record of the compaction comes first, then one for each working slot.
off_t recordAt(off_t mark)
{
    return kRecords + (mark - kCompactionMark) * kRecordSize;
}

// A lock of the open file itself (not of the process), on the one byte at a place.
struct flock byteLock(short type, off_t at)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return lock;
}

bool setLock(int fd, short type, off_t at)
{
    struct flock lock = byteLock(type, at);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another program holds a lock at that place that a lock of type would meet.
bool heldByOther(int fd, short type, off_t at)
{
    struct flock lock = byteLock(type, at);
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool sameInode(int fd, const QByteArray &path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

// A lock file made by this program gets the database's permissions (without execution) and
// group, whatever this user's umask: a file only its maker may open would keep every other desk
// from locking, and a compaction would then replace the database under them.
void adoptDatabaseAttributes(int fd, const QByteArray &database)
{
    struct stat register_ {};
    struct stat lock {};
    if (::stat(database.constData(), &register_) != 0 || ::fstat(fd, &lock) != 0 || lock.st_uid != ::geteuid())
        return;
    const mode_t wanted = register_.st_mode & 0666;
    if ((lock.st_mode & 0777) != wanted)
        static_cast<void>(::fchmod(fd, wanted));
    // Anyone may give a file of theirs a group they belong to; another group is not theirs to give.
    if (lock.st_gid != register_.st_gid)
        static_cast<void>(::fchown(fd, uid_t(-1), register_.st_gid));
}

// Opens the lock file (made when missing) to lock it. A file opened only to read still takes
// the shared lock of a working program.
int openLockFile(const QByteArray &path, const QByteArray &database, bool *writable, int *failure)
{
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    *writable = fd >= 0;
    if (fd >= 0) {
        adoptDatabaseAttributes(fd, database);
        return fd;
    }
    *failure = errno;
    if (errno == EACCES || errno == EROFS || errno == EPERM) {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

QString unwritableReason(const QString &file, int failure)
{
    if (failure == EACCES || failure == EPERM || failure == EROFS)
        return QFileInfo::exists(file) ? QStringLiteral("ロックファイル「%1」を開く権限がありません").arg(file)
                                       : QStringLiteral("ロックファイル「%1」を作成する権限がありません").arg(file);
    return QStringLiteral("ロックファイル「%1」を作成できません（%2）").arg(file, systemError(failure));
}

QString recordText(const QByteArray &record)
{
    const QList<QByteArray> lines = record.split('\n');
    if (lines.size() < 3 || lines.at(0).toLongLong() <= 0)
        return QString();
    const QString program = QString::fromUtf8(lines.at(1));
    return QStringLiteral("%1、プロセス番号 %2、コンピュータ %3")
        .arg(program.isEmpty() ? QStringLiteral("不明なプログラム") : program, QString::fromUtf8(lines.at(0)), QString::fromUtf8(lines.at(2)));
}

// The programs whose marks are held by others: a record whose mark nobody holds belongs to a
// program that has ended.
QString describeHolders(int fd, bool compaction)
{
    QStringList found;
    const off_t first = compaction ? kCompactionMark : kFirstSlot;
    const off_t last = compaction ? kCompactionMark : kFirstSlot + kSlots - 1;
    for (off_t mark = first; mark <= last; ++mark) {
        if (!heldByOther(fd, F_WRLCK, mark))
            continue;
        QByteArray record(kRecordSize, '\0');
        const ssize_t read = ::pread(fd, record.data(), size_t(record.size()), recordAt(mark));
        const QString text = recordText(record.left(read > 0 ? read : 0));
        if (!text.isEmpty())
            found.append(text);
    }
    if (found.isEmpty())
        return QStringLiteral("使用中のプログラムは不明です");
    return found.size() <= 3 ? found.join(QStringLiteral("／")) : found.mid(0, 3).join(QStringLiteral("／")) + QStringLiteral(" ほか%1件").arg(found.size() - 3);
}

bool anyWorkingSlotHeld(int fd)
{
    for (off_t mark = kFirstSlot; mark < kFirstSlot + kSlots; ++mark) {
        if (heldByOther(fd, F_WRLCK, mark))
            return true;
    }
    return false;
}

// Marks a place of its own and writes this program's name at its record. A lock file opened
// only to read holds no name: the lock itself holds as well without one.
void nameHolder(int fd, off_t first, off_t last)
{
    for (off_t mark = first; mark <= last; ++mark) {
        if (!setLock(fd, F_WRLCK, mark))
            continue;
        QByteArray record = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                            + QCoreApplication::applicationName().toUtf8().left(100) + '\n'
                            + QSysInfo::machineHostName().toUtf8().left(100) + '\n';
        record.resize(kRecordSize, '\0');
        static_cast<void>(::pwrite(fd, record.constData(), size_t(record.size()), recordAt(mark)));
        return;
    }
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
    return SafeFile::resolved(databasePath) + QStringLiteral(".lock");
}

DatabaseLock::Outcome DatabaseLock::take(const QString &databasePath, Use use, QString *holder)
{
    release();
    const QString file = fileOf(databasePath);
    const QByteArray path = QFile::encodeName(file);
    const QByteArray database = QFile::encodeName(file.left(file.size() - 5));
    for (int attempt = 0; attempt < 40; ++attempt) {
        bool writable = false;
        int failure = 0;
        const int fd = openLockFile(path, database, &writable, &failure);
        if (fd < 0) {
            *holder = unwritableReason(file, failure);
            return Outcome::Unwritable;
        }
        if (use == Use::Compacting) {
            if (!writable) {
                ::close(fd);
                *holder = unwritableReason(file, failure);
                return Outcome::Unwritable;
            }
            if (heldByOther(fd, F_WRLCK, kCompactionMark) || !setLock(fd, F_WRLCK, kCompactionMark)) {
                *holder = describeHolders(fd, true);
                ::close(fd);
                return Outcome::Compacting;
            }
            if (!setLock(fd, F_WRLCK, kUse)) {
                // Working programs have the file; or, with no working slot held, the last of them
                // is leaving at this moment.
                const bool working = anyWorkingSlotHeld(fd);
                *holder = describeHolders(fd, false);
                ::close(fd);
                if (working)
                    return Outcome::InUse;
                QThread::msleep(50);
                continue;
            }
            nameHolder(fd, kCompactionMark, kCompactionMark);
        } else if (!setLock(fd, F_RDLCK, kUse)) {
            // The use is held alone by a compaction, or for a moment by a program tidying what
            // an interrupted one left; only the compaction is a refusal.
            if (heldByOther(fd, F_WRLCK, kCompactionMark)) {
                *holder = describeHolders(fd, true);
                ::close(fd);
                return Outcome::Compacting;
            }
            ::close(fd);
            QThread::msleep(50);
            continue;
        } else {
            nameHolder(fd, kFirstSlot, kFirstSlot + kSlots - 1);
        }
        // A lock file that was replaced between the open and the lock is opened again, so that
        // two programs never lock two different files of one name.
        if (!sameInode(fd, path)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_file = file;
        if (use == Use::Compacting || isAlone())
            return Outcome::Taken;
        *holder = describeHolders(fd, false);
        return Outcome::Shared;
    }
    // The use stayed held all along by a program that names itself nowhere (one that could
    // open the lock file only to read it): for a compaction that is a program at work.
    if (use == Use::Compacting) {
        *holder = QStringLiteral("使用中のプログラムは不明です");
        return Outcome::InUse;
    }
    *holder = QStringLiteral("ロックファイル「%1」を取得できません").arg(file);
    return Outcome::Unwritable;
}

bool DatabaseLock::isAlone() const
{
    return m_fd >= 0 && !heldByOther(m_fd, F_WRLCK, kUse);
}

QString DatabaseLock::others() const
{
    return m_fd >= 0 ? describeHolders(m_fd, false) : QString();
}

bool DatabaseLock::becomeAlone()
{
    // A record lock changes from shared to exclusive in one step, or not at all.
    return m_fd >= 0 && setLock(m_fd, F_WRLCK, kUse);
}

void DatabaseLock::shareAgain()
{
    static_cast<void>(setLock(m_fd, F_RDLCK, kUse));
}

void DatabaseLock::release()
{
    if (m_fd < 0)
        return;
    // The last program to let go removes the file, holding the use alone: a program that opened
    // the removed file meanwhile sees that its name leads elsewhere and opens it again. Closing
    // the file lets go of every lock this program held on it.
    if (becomeAlone() && sameInode(m_fd, QFile::encodeName(m_file)))
        QFile::remove(m_file);
    ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}
