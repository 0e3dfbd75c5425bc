#include "brisker/CompactionFiles.h"

#include "data/DatabaseBackup.h"
#include "data/SqliteFile.h"

#include <QFile>

#include <filesystem>
#include <sqlite3.h>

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
    return source.exec(QStringLiteral("VACUUM INTO '%1'").arg(quoted), error) && source.close(error);
}

bool CompactionFiles::rename(const QString &from, const QString &to, QString *error)
{
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), failure);
    if (!failure)
        return true;
    *error = QString::fromLocal8Bit(failure.message());
    return false;
}
