#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// A register's database on a PostgreSQL server, named by an address in libpq's URI form,
// postgresql://[user@]host[:port]/dbname[?key=value&…]; the host may be left out and given as a
// socket folder (?host=/run/postgresql).
//
// An address never holds a password: the sign-in comes from libpq's own sources (~/.pgpass, a
// service file, peer or GSS authentication), so that sys.ini and every window can show the
// address as it is. Only the parameters a desk needs are taken, and only values of plain
// characters, so that nothing in an address can add a parameter of its own.
class DatabaseAddress
{
public:
    // Whether text is written as an address (postgresql:// or postgres://), whatever else is
    // wrong with it. RegisterLocation asks it once, where a register is named.
    static bool isServer(const QString &text);
    // An address as it was given, less every password in it (after the user's name, and the
    // password= and sslpassword= parameters), whatever else is wrong with it.
    static QString withoutPasswords(const QString &text);
    // The address read; nullopt with the reason when it is not one Harvelon accepts.
    static std::optional<DatabaseAddress> parse(const QString &text, QString *error);

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString database() const { return m_database; }
    QString user() const { return m_user; }
    const QMap<QString, QString> &options() const { return m_options; }
    // How long a server that does not answer is waited for: the address's connect_timeout, or
    // the default of a desk.
    int connectTimeoutSeconds() const;

    // The address without the parts a reader need not see twice: "dbname（host:port）".
    QString shown() const;
    // Makes db a QPSQL connection to this database (not yet opened).
    void applyTo(QSqlDatabase &db) const;
    // The same as libpq's keywords and values.
    QList<QPair<QString, QString>> libpqParameters() const;
    // The same as the variables of libpq's environment, which its programs (pg_dump) read.
    QList<QPair<QString, QString>> environment() const;

private:
    QString m_host;
    int m_port = -1;
    QString m_database;
    QString m_user;
    QMap<QString, QString> m_options;
};
