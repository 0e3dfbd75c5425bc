#include "data/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <filesystem>
#include <optional>
#include <sqlite3.h>

namespace {

// The copy uses connections of its own rather than the handle of the program's connection: they
// need nothing from the Qt driver's build, they read only what is committed, and the program's
// connection stays untouched (no statement of the window is disturbed by the copy's reads).
class RawConnection
{
public:
    RawConnection(const QString &path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            m_openError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }
    ~RawConnection() { sqlite3_close_v2(m_db); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen(QString *error) const
    {
        if (m_openError.isEmpty())
            return true;
        *error = m_openError;
        return false;
    }
    sqlite3 *handle() const { return m_db; }
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    bool exec(const char *sql, QString *error) const
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        *error = lastError();
        return false;
    }

    // Closing writes nothing more, but a failure here would mean a statement left open.
    bool close(QString *error)
    {
        if (sqlite3_close(m_db) != SQLITE_OK) {
            *error = lastError();
            return false;
        }
        m_db = nullptr;
        return true;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
};

class Statement
{
public:
    Statement(const RawConnection &connection, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isPrepared() const { return m_statement != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_statement); }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)));
    }
    qint64 number(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

using TableCounts = QMap<QString, qint64>;

std::optional<TableCounts> tableCounts(const RawConnection &db, QString *error)
{
    QStringList tables;
    {
        Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        int rc = names.isPrepared() ? names.step() : SQLITE_ERROR;
        for (; rc == SQLITE_ROW; rc = names.step())
            tables.append(names.text(0));
        if (rc != SQLITE_DONE) {
            *error = db.lastError();
            return std::nullopt;
        }
    }
    TableCounts counts;
    for (const QString &table : tables) {
        QString quoted = table;
        quoted.replace(u'"', QStringLiteral("\"\""));
        Statement count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted));
        if (!count.isPrepared() || count.step() != SQLITE_ROW) {
            *error = db.lastError();
            return std::nullopt;
        }
        counts.insert(table, count.number(0));
    }
    return counts;
}

bool quickCheck(const RawConnection &db, QString *error)
{
    Statement check(db, QStringLiteral("PRAGMA quick_check"));
    if (!check.isPrepared() || check.step() != SQLITE_ROW) {
        *error = db.lastError();
        return false;
    }
    const QString verdict = check.text(0);
    if (verdict == QStringLiteral("ok"))
        return true;
    *error = QStringLiteral("コピーが壊れています（%1）。").arg(verdict);
    return false;
}

// Writes the copy into a new file at temporary and gives the row counts that the source
// held in the state that was copied.
std::optional<TableCounts> backUp(const QString &source, const QString &temporary, QString *error)
{
    RawConnection from(source, SQLITE_OPEN_READONLY);
    RawConnection to(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!from.isOpen(error) || !to.isOpen(error))
        return std::nullopt;
    // Another program (the compaction tool) may hold the file for a moment.
    sqlite3_busy_timeout(from.handle(), 5000);

    // The counts and the pages come from one read transaction: the backup step uses the read
    // transaction that the source connection already holds.
    if (!from.exec("BEGIN", error))
        return std::nullopt;
    std::optional<TableCounts> counts = tableCounts(from, error);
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
        *error = QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
        return std::nullopt;
    }
    if (!from.exec("COMMIT", error) || !to.close(error))
        return std::nullopt;
    return counts;
}

bool verify(const QString &copy, const TableCounts &expected, QString *error)
{
    RawConnection db(copy, SQLITE_OPEN_READONLY);
    if (!db.isOpen(error) || !quickCheck(db, error))
        return false;
    const std::optional<TableCounts> counts = tableCounts(db, error);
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

// The name beside the target under which the copy is made. SQLite creates the file, with the
// permissions it gives every new database; whatever is left under the name (the copy and its
// rollback journal after a failure) goes when the name does.
class TemporaryName
{
public:
    explicit TemporaryName(const QString &target)
    {
        do {
            m_path = target + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        } while (QFileInfo::exists(m_path));
    }
    ~TemporaryName()
    {
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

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
    const QString resolved = QFileInfo(target).canonicalFilePath();
    const QString destination = resolved.isEmpty() ? target : resolved;
    const TemporaryName temporary(destination);
    QString reason;
    bool ok = false;
    if (const std::optional<TableCounts> counts = backUp(source, temporary.path(), &reason))
        ok = verify(temporary.path(), *counts, &reason);
    // A file that is replaced keeps its permissions, as when it is written in place.
    if (ok && QFileInfo::exists(destination) && !QFile::setPermissions(temporary.path(), QFile::permissions(destination))) {
        ok = false;
        reason = QStringLiteral("ファイルの属性を設定できません。");
    }
    if (ok) {
        std::error_code renamed;
        std::filesystem::rename(nativePath(temporary.path()), nativePath(destination), renamed);
        ok = !renamed;
        if (!ok)
            reason = QString::fromLocal8Bit(renamed.message());
    }
    if (!ok)
        return fail(error, reason);
    return true;
}
