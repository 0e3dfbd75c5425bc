#pragma once

#include "common/AppFolder.h"
#include "files/RegisterLocation.h"

#include <QDate>
#include <QString>


// The three commands on databases: create a new database from the template, back up the
// database in use under a dated name, and switch to another database. Each takes a file or
// a database on a server. The dialogs go
// through the picker service; adopting the new database into the windows is the caller's.
// The database in use and the template are never overwritten, and a file is only ever
// replaced by a complete, checked database (see DatabaseBackup).
class DatabaseFiles
{
public:
    explicit DatabaseFiles(AppFolder folder);

    // Asks for a file name, copies the template there and connects to the copy. Given the
    // address of an empty database on a server, makes the register there instead. Returns the new
    // register; none when the user cancelled or the command failed with a message. When the copy
    // does not connect, the database in use before is connected again (or, when that has gone,
    // the template), so Connection::location() tells what the windows are to show.
    RegisterLocation createNew() const;

    // Proposes "<path less .mdb><yyyyMMdd>.mdb" and copies the database in use there. A
    // server's database is dumped as "<database><yyyyMMdd>.dump" into a folder the user picks.
    // Returns the backup's path; empty when cancelled or failed with a message.
    QString backup(const RegisterLocation &database, const QDate &today) const;

    enum class SwitchOutcome { Cancelled, Switched, Refused };
    // Asks for a database file or a server's address and connects to it. A file that is not a usable database is
    // refused with a message and the previous database is connected again (or, when that has
    // gone, the template, with a message).
    SwitchOutcome switchTo(const RegisterLocation &current, RegisterLocation *chosen) const;

private:
    RegisterLocation createOnServer(const RegisterLocation &server) const;
    QString backupServer(const RegisterLocation &server, const QDate &today) const;
    // Refuses with a message a target that would overwrite the database in use or the template.
    bool refusesTarget(const QString &path, const QString &title) const;
    // After a failed change of database: connects the previous one again, or the template when
    // the previous one can no longer be opened. failure, when given, is told first.
    void reconnect(const RegisterLocation &previous, const QString &failure, const QString &title) const;

    AppFolder m_folder;
};
