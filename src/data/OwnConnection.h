#pragma once

#include "files/RegisterLocation.h"

#include <QSqlDatabase>
#include <QString>

// A connection to a register apart from the program's one (Connection::name), for work that
// runs beside it or without it: a copy between engines, a server's compaction. It is closed and
// removed when it goes; every query on it must have ended by then.
class OwnConnection
{
public:
    // purpose: the beginning of the connection's name, which tells it apart in Qt's warnings.
    explicit OwnConnection(const QString &purpose);
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    // The database on a server. False with the reason when it cannot be reached or its address
    // is not one Harvelon accepts.
    bool openServer(const RegisterLocation &server, QString *error);
    // The SQLite file at path; a file opened to read only is never changed, and one opened to
    // write is made when it does not exist.
    bool openFile(const QString &path, bool readOnly, QString *error);
    QSqlDatabase database() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
