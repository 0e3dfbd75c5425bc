#pragma once

#include <QString>
#include <QStringList>

// What an interrupted compaction or copy can leave beside a database: the compaction's
// temporary file (the database's name less ".mdb", then "_temp.mdb"), the half-written
// copies "<name>.<random>.tmp" of the database, its temporary file and its dated backups, and
// the hidden ".<name>.<random>.copying" of a register copied into a file of the database's
// name (harvelon-cli copy), each with its journal.
// A leftover is removed only when it is provably redundant: a half-written copy that no
// program is writing, or a temporary file that is incomplete or holds exactly the rows of a
// sound database, value for value. Anything else is named, with what it holds and what to do,
// and left alone. A program that only reads removes nothing: it names what it found.
//
// Tidy only while no other program can be writing these files: with the database's lock held
// alone, or as the compaction.
class RegisterLeftovers
{
public:
    enum class Removal { Allowed, Never };
    explicit RegisterLeftovers(QString databasePath, Removal removal = Removal::Allowed);

    // Whether anything lies beside the database that tidy would judge.
    bool anyFound() const;

    void tidy();
    // Only the hidden files of killed copies into a file of the database's name: what a new copy
    // to that name tidies first, since no database stands there yet to judge the others against.
    void tidyUnfinishedCopies();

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
    QStringList unfinishedCopies() const;
    QStringList datedBackups() const;

    QString m_database;
    QString m_temporary;
    Removal m_removal;
    QStringList m_removed;
    QStringList m_advice;
    bool m_keepClosed = false;
    bool m_leavesData = false;
};
