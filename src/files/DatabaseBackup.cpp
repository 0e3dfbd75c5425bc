#include "files/DatabaseBackup.h"

#include "common/Failure.h"
#include "common/FileAttributes.h"
#include "common/SafeFile.h"
#include "files/RegisterFile.h"
#include "files/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <filesystem>
#include <optional>
#include <sqlite3.h>

namespace {

using TableCounts = SqliteFile::TableCounts;

bool isSound(const SqliteFile &db, QString *error)
{
    const std::optional<QStringList> findings = db.quickCheck(error);
    if (!findings)
        return false;
    if (findings->isEmpty())
        return true;
    *error = QStringLiteral("コピーが壊れています（%1）。").arg(findings->join(u'\n'));
    return false;
}

// Writes the copy into a new file at temporary and gives the row counts that the source
// held in the state that was copied.
std::optional<TableCounts> backUp(const QString &source, const QString &temporary, QString *error)
{
    SqliteFile from(source, SQLITE_OPEN_READONLY);
    SqliteFile to(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!from.isOpen(error) || !to.isOpen(error))
        return std::nullopt;
    // The counts and the pages come from one read transaction: the backup step uses the read
    // transaction that the source connection already holds.
    if (!from.exec(QStringLiteral("BEGIN"), error))
        return std::nullopt;
    std::optional<TableCounts> counts = from.tableCounts(error);
    if (!counts)
        return std::nullopt;
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup) {
        *error = to.lastError();
        return std::nullopt;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        const int failure = stepped != SQLITE_DONE ? stepped : finished;
        *error = SqliteFile::describe(failure, QString::fromUtf8(sqlite3_errstr(failure)));
        return std::nullopt;
    }
    if (!from.exec(QStringLiteral("COMMIT"), error) || !to.close(error))
        return std::nullopt;
    return counts;
}

bool verify(const QString &copy, const TableCounts &expected, QString *error)
{
    SqliteFile db(copy, SQLITE_OPEN_READONLY);
    if (!db.isOpen(error) || !isSound(db, error))
        return false;
    const std::optional<TableCounts> counts = db.tableCounts(error);
    if (!counts)
        return false;
    if (*counts != expected) {
        *error = QStringLiteral("コピーの件数が元のデータベースと一致しません。");
        return false;
    }
    return true;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A name beside the target that no file has yet. SQLite creates the copy under it, with the
// permissions it gives every new database.
QString temporaryNameBeside(const QString &target)
{
    QString name;
    do {
        name = target + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
    } while (QFileInfo::exists(name));
    return name;
}

} // namespace

QString DatabaseBackup::datedName(const QString &databasePath, const QDate &day)
{
    return databasePath.left(databasePath.size() - 4) + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

bool DatabaseBackup::sameFile(const QString &a, const QString &b)
{
    std::error_code ignored; // a name that does not exist yet is compared by its place below
    if (std::filesystem::equivalent(nativePath(a), nativePath(b), ignored))
        return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool DatabaseBackup::copy(const QString &source, const QString &target, QString *error)
{
    if (sameFile(source, target))
        return fail(error, QStringLiteral("コピー元とコピー先が同じファイルです。"));
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("ファイル「%1」がありません。").arg(source));

    // A link keeps pointing where it did: the file it leads to is the one replaced.
    const QString destination = SafeFile::resolved(target);
    // A journal beside the target belongs to the file of that name; SQLite would play it back
    // into whatever file takes the name.
    if (QFileInfo::exists(RegisterFile::journalOf(destination)))
        return fail(error, QStringLiteral("「%1-journal」が残っています。「%1」への変更が途中で終わっています。").arg(destination));
    const QString temporary = temporaryNameBeside(destination);
    // Whatever is left under the temporary name (the copy and its rollback journal after a
    // failure) goes at the end.
    const auto removeLeftovers = qScopeGuard([&temporary] {
        QFile::remove(temporary);
        QFile::remove(RegisterFile::journalOf(temporary));
    });
    QString reason;
    bool ok = false;
    if (const std::optional<TableCounts> counts = backUp(source, temporary, &reason))
        ok = verify(temporary, *counts, &reason);
    // A file that is replaced keeps its permissions, as when it is written in place; a new one
    // gets the source's permissions and group, so that a backup in a group folder is the
    // group's as its register is, whatever this user's umask.
    QString ownerNote; // a backup whose owner is this user serves as well
    if (ok && !FileAttributes::adopt(QFileInfo::exists(destination) ? destination : source, temporary, &ownerNote, &reason))
        ok = false;
    if (ok) {
        std::error_code renamed;
        std::filesystem::rename(nativePath(temporary), nativePath(destination), renamed);
        ok = !renamed;
        if (!ok)
            reason = QString::fromLocal8Bit(renamed.message());
    }
    if (!ok)
        return fail(error, reason);
    return true;
}
