#include "brisker/CompactionFiles.h"

#include "common/DiskSync.h"
#include "common/FileAttributes.h"
#include "common/SystemError.h"
#include "files/DatabaseBackup.h"
#include "files/SqliteFile.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return FileAttributes::adopt(original, copy, note, error);
}

bool CompactionFiles::replace(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = systemError();
        return false;
    }
    return DiskSync::folder(QFileInfo(to).absolutePath(), error);
}
