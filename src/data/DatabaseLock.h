#pragma once

#include <QString>
#include <memory>

class QLockFile;

// The mark that a program is using a database file: a lock file beside it (the database's
// name followed by ".lock") that Harvelon holds while it is connected and the compaction holds
// while it works. The compaction deletes and rewrites the file, so it keeps away from a file
// that is in use; a second Harvelon on a file in use warns. A lock left by a program that has
// ended is taken over; one written on another computer stays until that program lets it go or
// the file is deleted by hand.
class DatabaseLock
{
public:
    enum class Outcome {
        Taken,
        HeldElsewhere, // another program holds it
        Unwritable     // no lock file can be made beside the database
    };

    DatabaseLock();
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    static QString fileOf(const QString &databasePath);

    // Takes the lock of the database at databasePath, letting go of any held before. When
    // another program holds it, *holder names that program; when the lock file cannot be
    // written, *holder is the reason.
    Outcome take(const QString &databasePath, QString *holder);
    void release();
    bool isHeld() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};
