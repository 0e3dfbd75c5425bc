#include "common/FileAttributes.h"

#include "common/SystemError.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool FileAttributes::adopt(const QString &original, const QString &copy, QString *note, QString *error)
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
    *note = groupKept ? QStringLiteral("新しいファイルの所有者は元のファイルと異なります（権限がありません）。グループと権限は元のままです。")
                      : QStringLiteral("新しいファイルの所有者とグループを元のファイルと同じにできませんでした（権限がありません）。\n"
                                       "他の利用者が書き込めない場合は、管理者に所有者とグループを直してもらって下さい。");
    // A file opened to the others through its permissions stays usable for them when only the
    // owner changed; the permissions themselves are the original's.
    if (::chmod(copyName.constData(), from.st_mode & 07777) != 0) {
        *error = QStringLiteral("ファイルの属性を設定できません（%1）。").arg(systemError());
        return false;
    }
    return true;
}
