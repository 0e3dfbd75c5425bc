#pragma once

#include "brisker/CompactionFiles.h"
#include "files/DatabaseLock.h"
#include "files/RegisterFile.h"
#include "files/RegisterLocation.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// Compacts ("最適化") a Harvelon database file. The database's own name holds, at every
// instant, either the database as it was or the complete compacted copy: the dated backup,
// when asked for, is made and checked first; the compacted copy is written beside the database
// under the temporary name, checked (SQLite's integrity check, the same tables, indexes and
// rows), given the database's permissions, owner and group, and renamed over the database in
// one step. The database is never deleted, and no copy is ever replaced by one that holds less.
//
// The compaction holds the database's lock alone for the whole work (DatabaseLock), so no
// program opens the database meanwhile; a database that a program has open is refused. What
// an interrupted compaction left beside the database is tidied or named first
// (RegisterLeftovers).
class Compaction
{
public:
    explicit Compaction(const RegisterLocation &database, std::unique_ptr<CompactionFiles> files = std::make_unique<CompactionFiles>());
    ~Compaction();

    // The size of the file in bytes; nullopt when there is no file.
    static std::optional<qint64> sizeOf(const QString &path);
    // Digits grouped by thousands with commas: 1,234,567.
    static QString sizeText(qint64 bytes);

    // Tidies what an interrupted compaction left beside the database and tells what was found;
    // empty when nothing was found or a program has the database open (it tidies then).
    static QString tidyLeftovers(const RegisterLocation &database);

    // Every step, the compacted file in place at the end. False when a step failed or the
    // database was refused; the compaction then lets go of the file.
    bool run(bool backup, const QDate &today);

    qint64 sizeBefore() const { return m_sizeBefore; }
    qint64 sizeAfter() const { return m_sizeAfter; }
    // The backup made by run; empty without one.
    const QString &backupMade() const { return m_backupMade; }
    // What was found beside the database before the work (removed leftovers, or files that
    // hold data of their own), and what could not be kept of the file's owner; empty when
    // there is nothing to tell.
    QString notes() const;

    // What was found beside the database, which step failed, why, and where the data now lies;
    // or why the compaction was refused before its first step.
    QString failureText() const;

private:
    enum class Step { Start, Backup, Compact, Check, Attributes, Replace };

    bool fail(Step step, const QString &reason);
    // The refusal of a database that working programs have open; holder names them.
    static QString inUse(const QString &holder);
    // Why the database cannot be compacted; empty for a sound database.
    QString refusal(const RegisterFile::Verdict &database) const;
    bool checkCompacted(const RegisterFile::Verdict &original, QString *error) const;
    // After a failure, the unfinished compacted copy goes: the database is untouched.
    void dropCompacted();
    static QString stepName(Step step);

    bool m_server = false;
    // The file itself, wherever a link to it lies; empty for a server.
    QString m_database;
    // As messages name it.
    QString m_shown;
    QString m_temporary;
    std::unique_ptr<CompactionFiles> m_files;
    DatabaseLock m_lock;
    qint64 m_sizeBefore = 0;
    qint64 m_sizeAfter = 0;
    QString m_backupMade;
    QString m_leftovers;
    QString m_attributeNote;
    Step m_failedStep = Step::Start;
    QString m_reason;
    QString m_whereTheDataLies;
};
