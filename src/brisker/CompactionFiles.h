#pragma once

#include <QString>

// The work on files that the compaction does, one operation for each kind of step. The
// compaction calls nothing else on the files, so that a check can let any of its steps fail or
// stop the program after it.
class CompactionFiles
{
public:
    virtual ~CompactionFiles() = default;

    // A complete, checked copy of a database, replacing a file of that name (DatabaseBackup).
    virtual bool copy(const QString &database, const QString &target, QString *error);
    virtual bool remove(const QString &path, QString *error);
    // Writes a compacted copy of database as a new file at target (SQLite's VACUUM INTO) and
    // makes it durable.
    virtual bool compactInto(const QString &database, const QString &target, QString *error);
    // Gives copy the permissions, owner and group of original, as far as the user may. A
    // change of owner or group that is not permitted is told in *note, and is no failure.
    virtual bool adoptAttributes(const QString &original, const QString &copy, QString *note, QString *error);
    // Gives the file at from the name to in one step, replacing the file of that name, and
    // makes the new name durable.
    virtual bool replace(const QString &from, const QString &to, QString *error);
};
