#pragma once

#include "files/DatabaseAddress.h"

#include <QString>

#include <optional>

// Where a register lives, read once where it is named (sys.ini, --db or a command's argument, a
// picker, Brisker's argument) and passed on as it is: a database on a PostgreSQL server, named by
// an address in libpq's URI form (DatabaseAddress), or else an SQLite file at the path given.
//
// An address that Harvelon does not accept (a password in it, a parameter of its own) still
// names a server; it keeps the reason, which the connection tells when it is used.
class RegisterLocation
{
public:
    // Names no register.
    RegisterLocation() = default;
    static RegisterLocation of(const QString &text);

    bool isEmpty() const { return m_text.isEmpty(); }
    bool isServer() const { return m_server; }
    // As it was given, an address without the spaces around it: what sys.ini keeps, what a file
    // is opened by, and what two locations are told apart by.
    const QString &text() const { return m_text; }
    // A file's path with every symbolic link resolved, for the work that lies beside the file or
    // replaces it (the lock, the leftovers, copies and safe saves): through any number of links
    // it is one register, and a link stays a link. Resolved when asked, since a new register's
    // file is there only once it is made.
    QString resolvedFile() const;
    // The server's address; nullopt with the reason in *error when Harvelon does not accept it,
    // or for a file.
    std::optional<DatabaseAddress> address(QString *error) const;

    // As every message, log line, title and setting shows it to people, never with a password:
    // a file's path as it is; a server's database and its server ("dbname（host:port）"); an
    // address that Harvelon does not accept as it was given, less every password in it.
    QString forPeople() const;

    bool operator==(const RegisterLocation &other) const { return m_text == other.m_text; }

private:
    QString m_text;
    bool m_server = false;
    std::optional<DatabaseAddress> m_address;
    QString m_refusal;
};
