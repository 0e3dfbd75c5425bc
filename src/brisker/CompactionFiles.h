#pragma once

#include <QString>

// The work on files that the compaction does, one operation for each kind of step. The
// compaction calls nothing else on the files, so that a check can let any of its steps fail.
class CompactionFiles
{
public:
    virtual ~CompactionFiles() = default;

    // A complete, checked copy of a database, replacing a file of that name (DatabaseBackup).
    virtual bool copy(const QString &database, const QString &target, QString *error);
    virtual bool remove(const QString &path, QString *error);
    // Writes a compacted copy of database as a new file at target (SQLite's VACUUM INTO).
    virtual bool compactInto(const QString &database, const QString &target, QString *error);
    // Gives the file at from the name to, replacing a file of that name.
    virtual bool rename(const QString &from, const QString &to, QString *error);
};
