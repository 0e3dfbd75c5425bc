#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A temporary application folder with a fresh database connected as the program's one
// connection, for tests of logic and of windows.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    bool isValid() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    QString databasePath() const;

    // Inserts a row; values by column name (dates in any accepted spelling).
    static void insert(const QString &table, const QVariantMap &values);
    // The same on another connection than the program's.
    static void insertInto(QSqlDatabase db, const QString &table, const QVariantMap &values);
    static QVariant scalar(const QString &sql);
    static QVariant scalarOn(QSqlDatabase db, const QString &sql);

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
