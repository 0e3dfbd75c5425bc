#include "brisker/CompactionFiles.h"

#include "common/DiskSync.h"
#include "data/DatabaseBackup.h"
#include "data/SqliteFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool CompactionFiles::copy(const QString &database, const QString &target, QString *error)
{
    return DatabaseBackup::copy(database, target, error);
}

bool CompactionFiles::remove(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove())
        return true;
    *error = file.errorString();
    return false;
}

bool CompactionFiles::compactInto(const QString &database, const QString &target, QString *error)
{
    SqliteFile source(database, SQLITE_OPEN_READONLY);
    if (!source.isOpen(error))
        return false;
    QString quoted = target;
    quoted.replace(u'\'', QStringLiteral("''"));
    return source.exec(QStringLiteral("VACUUM INTO '%1'").arg(quoted), error) && source.close(error)
           && DiskSync::file(target, error);
}

bool CompactionFiles::adoptAttributes(const QString &original, const QString &copy, QString *note, QString *error)
{
    struct stat from {};
    const QByteArray copyName = QFile::encodeName(copy);
    if (::stat(QFile::encodeName(original).constData(), &from) != 0 || ::chmod(copyName.constData(), from.st_mode & 07777) != 0) {
        *error = QStringLiteral("ファイルの属性を設定できません（%1）。").arg(systemError());
        return false;
    }
    struct stat to {};
    if (::stat(copyName.constData(), &to) != 0) {
        *error = systemError();
        return false;
    }
    if (to.st_uid == from.st_uid && to.st_gid == from.st_gid)
        return true;
    // Only the superuser gives a file away; anyone may give it a group of their own.
    if (::chown(copyName.constData(), from.st_uid, from.st_gid) == 0 || ::chown(copyName.constData(), uid_t(-1), from.st_gid) == 0) {
        if (::stat(copyName.constData(), &to) == 0 && to.st_uid == from.st_uid)
            return true;
    }
    const bool groupKept = ::stat(copyName.constData(), &to) == 0 && to.st_gid == from.st_gid;
    *note = groupKept ? QStringLiteral("最適化したデータベースの所有者は元のファイルと異なります（権限がありません）。グループと権限は元のままです。")
                      : QStringLiteral("最適化したデータベースの所有者とグループを元のファイルと同じにできませんでした（権限がありません）。\n"
                                       "他の利用者が書き込めない場合は、管理者に所有者とグループを直してもらって下さい。");
    // A file opened to the others through its permissions stays usable for them when only the
    // owner changed; the permissions themselves are the original's.
    if (::chmod(copyName.constData(), from.st_mode & 07777) != 0) {
        *error = QStringLiteral("ファイルの属性を設定できません（%1）。").arg(systemError());
        return false;
    }
    return true;
}

bool CompactionFiles::replace(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = systemError();
        return false;
    }
    return DiskSync::folder(QFileInfo(to).absolutePath(), error);
}
