#pragma once

#include <QString>

// The mark that programs are using a database file: a lock file beside it (the database's
// resolved name followed by ".lock") on which every Harvelon holds a shared lock while it is
// connected and the compaction an exclusive one while it works. The compaction replaces the
// file, so it must never run while any program has the file open, and no program may open the
// file while a compaction runs. The operating system (or the file server) lets go of a lock
// when its program ends, however it ends, so no lock is ever left over.
//
// The file also holds a line naming the program that took it first (its process, program and
// computer), so that a refusal can say who is at work.
class DatabaseLock
{
public:
    enum class Use {
        Working,   // Harvelon and the command line: any number together
        Compacting // the compaction: alone
    };
    enum class Outcome {
        Taken,      // no other program has the file
        Shared,     // taken, beside other working programs
        InUse,      // refused: working programs have the file
        Compacting, // refused: a compaction is at work on the file
        Unwritable  // no lock file can be made or opened beside the database
    };

    DatabaseLock();
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    static QString fileOf(const QString &databasePath);

    // Takes the lock of the database at databasePath for use, letting go of any held before.
    // When another program has the file, *holder names it; when the lock file cannot be made,
    // *holder is the reason.
    Outcome take(const QString &databasePath, Use use, QString *holder);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_file;
};
