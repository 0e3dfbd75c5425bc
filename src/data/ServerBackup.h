#pragma once

#include <QDate>
#include <QString>

// A backup of a register on a server: PostgreSQL's own pg_dump in its custom format, which
// pg_restore reads back table by table. pg_dump is given the address's parts as its
// environment, never through a shell and never as a connection string of its own, so that no
// part of an address can become an option. The dump is written beside its target under a
// temporary name and only a finished, recognisable dump takes the target's name.
class ServerBackup
{
public:
    // Writes the dump of the database at address to target; false with the reason (pg_dump's
    // own message in a 詳細 line) when pg_dump is missing or fails.
    static bool write(const QString &address, const QString &target, QString *error);

    // "<database><yyyyMMdd>.dump" in folder, as a file's backup is named after its file.
    static QString datedName(const QString &address, const QString &folder, const QDate &day);
};
