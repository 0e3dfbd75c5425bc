#pragma once

#include <QString>

// The database a subcommand works on: the one given with --db, or else the one that sys.ini
// beside the program names; a file's path or a server's address (postgresql://...), read here
// into the register's location.
class DatabaseOption
{
public:
    // Connects it as the program's one connection. False with *error when there is none or it
    // cannot be read.
    static bool open(const QString &given, QString *error);
    // What the last open found beside the database (leftovers of an interrupted compaction or
    // copy, which a command that only reads does not remove), and forgets it; empty when there
    // was nothing.
    static QString takeNotes();
};
