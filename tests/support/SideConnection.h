#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// A second connection to a database file beside the program's one: for preparing a file
// before the program connects to it, and for reading a file past the checks of connecting.
class SideConnection
{
public:
    explicit SideConnection(const QString &path);
    ~SideConnection();
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    bool isOpen() const;
    QString name() const { return m_name; }
    QSqlDatabase database() const;

    // The five tables and their indexes as earlier versions of the program declared them,
    // with text columns that compare with regard to case.
    bool createEarlierTables();
    // Runs a statement; a refused one is a test failure with the database's reason.
    bool exec(const QString &sql);
    void insert(const QString &table, const QVariantMap &values);
    QVariant scalar(const QString &sql);
    // Closes the connection before the end of the object, so that the file may be replaced.
    void close();

private:
    QString m_name;
};
