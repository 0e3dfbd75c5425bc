#pragma once

#include "app/AppFolder.h"

#include <QDate>
#include <QString>

// The three commands on database files: create a new database from the template, back up the
// database in use under a dated name, and switch to another database file. The dialogs go
// through the picker service; adopting the new database into the windows is the caller's.
class DatabaseFiles
{
public:
    explicit DatabaseFiles(AppFolder folder);

    // Asks for a file name, copies the template there and connects to the copy. Returns the new
    // path; empty when the user cancelled or the copy could not be made or opened (the command
    // then ends without a message).
    QString createNew() const;

    // Proposes "<path less .mdb><yyyyMMdd>.mdb" and copies the database in use there.
    // Returns the backup's path, empty when cancelled or failed.
    QString backup(const QString &databasePath, const QDate &today) const;
    static QString backupProposal(const QString &databasePath, const QDate &today);

    enum class SwitchOutcome { Cancelled, Switched, Refused };
    // Asks for a database file and connects to it. A file that is not a usable database is
    // refused with a message and the previous database is connected again.
    SwitchOutcome switchTo(const QString &currentPath, QString *newPath) const;

    // Copies a file over another so that a failure never leaves half a file at the target.
    static bool copyReplacing(const QString &from, const QString &to, QString *error);

private:
    static QStringList databaseFilters();

    AppFolder m_folder;
};
