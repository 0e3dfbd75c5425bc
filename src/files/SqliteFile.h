#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;
class QSqlDatabase;

// A connection through SQLite's own interface to one database file, for the work that Qt SQL
// does not offer (the online backup). It is separate from the program's connection: it reads
// only what is committed and disturbs no statement of the windows. It is closed when it goes.
class SqliteFile
{
public:
    // flags as for sqlite3_open_v2 (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE, ...).
    SqliteFile(const QString &path, int flags);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // False, with SQLite's reason, when the file could not be opened.
    bool isOpen(QString *error) const;
    sqlite3 *handle() const { return m_db; }
    // SQLite's last failure as the user reads it: a Japanese sentence, SQLite's text below it.
    QString lastError() const;
    static QString describe(int code, const QString &driverText);
    // The SQLite connection under a Qt SQL one; null when the connection is not SQLite's or is
    // closed.
    static sqlite3 *handleOf(const QSqlDatabase &db);

    bool exec(const QString &sql, QString *error) const;
    // The first column of every row of a statement; nullopt with a reason when it fails.
    std::optional<QStringList> column(const QString &sql, QString *error) const;
    // The number of rows of every table of the file, by table name.
    using TableCounts = QMap<QString, qint64>;
    std::optional<TableCounts> tableCounts(QString *error) const;
    // A digest of every row of every table, in the order of their keys, each value with its
    // kind: two files of the same digest hold the same data.
    std::optional<QByteArray> contentDigest(QString *error) const;
    // Closes now; a failure would mean a statement left open.
    bool close(QString *error);

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
};
