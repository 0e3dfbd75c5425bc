#pragma once

#include <QString>
#include <QStringList>

// What an interrupted compaction or copy can leave beside a database: the compaction's
// temporary file (the database's name less ".mdb", then "_temp.mdb") and the half-written
// copies "<name>.<random>.tmp" of the database, its temporary file and its dated backups.
// A leftover is removed only when it is provably redundant: a half-written copy, or a
// temporary file that is incomplete or holds exactly the tables and rows of a sound database.
// Anything else is named, with what it holds and what to do, and left alone.
//
// Tidy only while no other program can be writing these files: with the database's lock held
// alone, or as the compaction.
class RegisterLeftovers
{
public:
    explicit RegisterLeftovers(QString databasePath);

    void tidy();

    // The files removed and the files left, with their advice; empty when nothing was found.
    QString report() const;
    const QStringList &removed() const { return m_removed; }
    // The database must not be opened: its data lies complete only in the temporary file, and
    // opening the database would play back a journal that belongs to a half-written copy.
    bool keepsDatabaseClosed() const { return m_keepClosed; }
    // A leftover that holds data of its own remains beside the database.
    bool leavesData() const { return m_leavesData; }

    static QString temporaryPath(const QString &databasePath);

private:
    void removeFile(const QString &path, const QString &what);
    QStringList halfWrittenCopies() const;
    QStringList datedBackups() const;

    QString m_database;
    QString m_temporary;
    QStringList m_removed;
    QStringList m_advice;
    bool m_keepClosed = false;
    bool m_leavesData = false;
};
