#include "files/SqliteFile.h"

#include "files/DatabaseError.h"
#include "files/SqlName.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <memory>
#include <sqlite3.h>

namespace {

QSqlError errorOf(int code, const QString &driverText)
{
    return QSqlError(driverText, QString(), QSqlError::UnknownError, QString::number(code));
}

} // namespace

SqliteFile::SqliteFile(const QString &path, int flags)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
        m_openError = m_db ? lastError() : describe(SQLITE_NOMEM, QStringLiteral("out of memory"));
    // A file that another program is writing is waited for, as the program's own connection does.
    else
        sqlite3_busy_timeout(m_db, 5000);
}

SqliteFile::SqliteFile(sqlite3 *borrowed)
    : m_db(borrowed)
    , m_borrowed(true)
{
    if (!m_db)
        m_openError = describe(SQLITE_MISUSE, QStringLiteral("not an SQLite connection"));
}

SqliteFile::~SqliteFile()
{
    if (!m_borrowed)
        sqlite3_close_v2(m_db);
}

bool SqliteFile::isOpen(QString *error) const
{
    if (m_openError.isEmpty())
        return true;
    *error = m_openError;
    return false;
}

QString SqliteFile::lastError() const
{
    return DatabaseError::describe(lastSqlError());
}

QSqlError SqliteFile::lastSqlError() const
{
    return errorOf(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

QString SqliteFile::describe(int code, const QString &driverText)
{
    return DatabaseError::describe(errorOf(code, driverText));
}

sqlite3 *SqliteFile::handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                                          : nullptr;
}

bool SqliteFile::exec(const QString &sql, QString *error) const
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = lastError();
    return false;
}

std::optional<QStringList> SqliteFile::column(const QString &sql, QString *error) const
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK) {
        *error = lastError();
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepared, sqlite3_finalize);
    QStringList values;
    int rc = sqlite3_step(prepared);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(prepared))
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0))));
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return std::nullopt;
    }
    return values;
}

std::optional<QStringList> SqliteFile::quickCheck(QString *error, int limit) const
{
    const std::optional<QStringList> rows =
        column(limit > 0 ? QStringLiteral("PRAGMA quick_check(%1)").arg(limit) : QStringLiteral("PRAGMA quick_check"), error);
    if (!rows)
        return std::nullopt;
    if (*rows == QStringList{QStringLiteral("ok")})
        return QStringList();
    // A row may hold several findings, the first after "*** in database main ***".
    QStringList findings;
    for (const QString &row : *rows) {
        for (const QString &line : row.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("***")))
                findings.append(line.trimmed());
        }
    }
    if (findings.isEmpty())
        findings.append(QStringLiteral("検査結果を読めません"));
    return findings;
}

std::optional<SqliteFile::TableCounts> SqliteFile::tableCounts(QString *error) const
{
    const std::optional<QStringList> tables =
        column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"), error);
    if (!tables)
        return std::nullopt;
    TableCounts counts;
    for (const QString &table : *tables) {
        const std::optional<QStringList> count = column(QStringLiteral("SELECT count(*) FROM %1").arg(SqlName::quoted(table)), error);
        if (!count)
            return std::nullopt;
        counts.insert(table, count->value(0).toLongLong());
    }
    return counts;
}

std::optional<QByteArray> SqliteFile::contentDigest(QString *error) const
{
    const std::optional<QStringList> tables =
        column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"), error);
    if (!tables)
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &table : *tables) {
        digest.addData(table.toUtf8());
        sqlite3_stmt *raw = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SqlName::quoted(table)).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
            *error = lastError();
            return std::nullopt;
        }
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        const int columns = sqlite3_column_count(raw);
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                // The kind and the length go before the bytes, so that no two rows read alike.
                const char kind = char('0' + sqlite3_column_type(raw, c));
                const void *bytes = sqlite3_column_blob(raw, c);
                const qint64 size = sqlite3_column_bytes(raw, c);
                digest.addData(QByteArrayView(&kind, 1));
                digest.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
                if (bytes)
                    digest.addData(QByteArrayView(static_cast<const char *>(bytes), size));
            }
        }
        if (stepped != SQLITE_DONE) {
            *error = lastError();
            return std::nullopt;
        }
    }
    return digest.result();
}

bool SqliteFile::close(QString *error)
{
    if (m_borrowed)
        return true;
    if (sqlite3_close(m_db) != SQLITE_OK) {
        *error = lastError();
        return false;
    }
    m_db = nullptr;
    return true;
}
