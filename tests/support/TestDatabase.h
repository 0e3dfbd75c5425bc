#pragma once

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
    static QVariant scalar(const QString &sql);

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
