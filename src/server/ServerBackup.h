#pragma once

#include "files/RegisterLocation.h"

#include <QDate>
#include <QString>

#include <functional>

// A backup of a register on a server: PostgreSQL's own pg_dump in its custom format, which
// pg_restore reads back table by table. pg_dump is given the address's parts as its
// environment, never through a shell and never as a connection string of its own, so that no
// part of an address can become an option. The dump comes through pg_dump's output into the
// program's safe save (SafeFile), so a backup of the same name is replaced only by a finished,
// recognisable dump that is on the disk, and stays as it was otherwise.
class ServerBackup
{
public:
    // Told the bytes of the dump written so far, now and then while pg_dump runs; false asks to
    // stop.
    using Progress = std::function<bool(qint64 written)>;

    // Writes the dump of the server's database to target; false with the reason (pg_dump's
    // own message in a 詳細 line) when pg_dump is missing or fails. When progress asks to
    // stop, pg_dump is ended, nothing is written and *stopped (when given) is set.
    static bool write(const RegisterLocation &server, const QString &target, QString *error, const Progress &progress = {},
                      bool *stopped = nullptr);

    // "<database><yyyyMMdd>.dump" in folder, as a file's backup is named after its file.
    static QString datedName(const RegisterLocation &server, const QString &folder, const QDate &day);
};
