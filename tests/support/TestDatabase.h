#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A temporary application folder with a fresh database connected as the program's one
// connection, for tests of logic and of windows. In the server run of a suite (TestServer) the
// database is a fresh one on the test server instead of the file.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    bool isValid() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    // The file, or the server database's address.
    QString databasePath() const;
    static bool onServer();

    // Inserts a row; values by column name (dates in any accepted spelling).
    static void insert(const QString &table, const QVariantMap &values);
    // The same on another connection than the program's.
    static void insertInto(QSqlDatabase db, const QString &table, const QVariantMap &values);
    static QVariant scalar(const QString &sql);
    // The first column of every row of sql, joined by separator: what group_concat gives on
    // the file, on either engine.
    static QString joined(const QString &sql, const QString &separator = QStringLiteral(","));
    static QVariant scalarOn(QSqlDatabase db, const QString &sql);
    // Makes the program's database refuse a write with message, as a full disk or a rule of the
    // office's would: event as "BEFORE INSERT ON 表", condition on NEW or OLD (empty: always).
    static void refuse(const QString &event, const QString &message, const QString &condition = QString());

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;
    QString m_serverAddress;
    bool m_ok = false;
};
