#pragma once

#include <QString>

// The database a subcommand works on: the one given with --db, or else the one that sys.ini
// beside the program names; a file's path or a server's address (postgresql://...), as
// Connection::open takes either.
class DatabaseOption
{
public:
    // Connects it as the program's one connection. False with *error when there is none or it
    // cannot be read.
    static bool open(const QString &given, QString *error);
};
