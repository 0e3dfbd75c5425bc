#pragma once

#include <QString>

// The mark that programs are using a database file: a lock file beside it (the database's
// resolved name followed by ".lock") with record locks that the operating system (or the file
// server) lets go of when their program ends, however it ends, so no lock is ever left over.
//
// Byte 0 of the file is the use: every working program holds a shared lock on it, so any
// number work together; the compaction alone ever holds it exclusively, since it replaces the
// file. Taking and leaving never hold it exclusively, even for a moment, so a working program
// that is refused is refused by a compaction and nothing else.
//
// Each holder also names itself (process, program, computer) in a slot of its own: a record
// at a place of the file that it marks by a lock of its own, so that a refusal can say who is
// at work, and a record whose lock has gone is known to be stale without asking any computer.
//
// The file keeps the database's permissions and group, so that every desk that may write the
// database may lock it. The last program to let go removes it, holding the use alone for that
// moment, which a working program that meets it waits out.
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

    // While held: whether no other program holds the file now.
    bool isAlone() const;
    // While held: the working programs that have the file beside this one.
    QString others() const;
    // While working: holds the file alone for the duration of work (which tidies what an
    // interrupted compaction or copy left) and then shares it again. False, without running
    // work, when another program has the file.
    template<typename Work>
    bool whileAlone(Work work)
    {
        if (!becomeAlone())
            return false;
        work();
        shareAgain();
        return true;
    }

private:
    bool becomeAlone();
    void shareAgain();

    int m_fd = -1;
    QString m_file;
};
