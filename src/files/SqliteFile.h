#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;
class QSqlDatabase;
class QSqlError;

// A connection through SQLite's own interface to one database file, for the work that Qt SQL
// does not offer (the online backup). It is separate from the program's connection: it reads
// only what is committed and disturbs no statement of the windows. It is closed when it goes.
class SqliteFile
{
public:
    // flags as for sqlite3_open_v2 (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE, ...).
    SqliteFile(const QString &path, int flags);
    // Works on the SQLite connection under a Qt SQL one (handleOf), which it leaves open.
    explicit SqliteFile(sqlite3 *borrowed);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // False, with SQLite's reason, when the file could not be opened.
    bool isOpen(QString *error) const;
    sqlite3 *handle() const { return m_db; }
    // SQLite's last failure as the user reads it: a Japanese sentence, SQLite's text below it.
    QString lastError() const;
    // The same as Qt SQL reports a failure of SQLite's: its text and its extended code.
    QSqlError lastSqlError() const;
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
    // SQLite's quick check, which reads every page of the file: nullopt with the reason when it
    // could not run (sqlite3_errcode tells why), otherwise what it found, none when the file
    // passed. Each finding is one line of SQLite's, less the lines that only name the database;
    // limit, when above 0, stops the check after that many.
    std::optional<QStringList> quickCheck(QString *error, int limit = 0) const;
    // Closes now; a failure would mean a statement left open.
    bool close(QString *error);

private:
    sqlite3 *m_db = nullptr;
    bool m_borrowed = false;
    QString m_openError;
};
