#pragma once

#include "brisker/CompactionFiles.h"
#include "data/DatabaseLock.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

// Compacts ("最適化") a Harvelon database file: copies it to a temporary file, optionally makes
// a dated backup, deletes the file, writes a compacted copy of the temporary file in its place
// and checks it, and deletes the temporary file last. At every point the data lies complete in
// at least one file; a failing step says which step it was and where the data lies, and no step
// after a failure removes a complete copy. The file is locked for the whole work (DatabaseLock),
// and a file that another program holds is refused.
class Compaction
{
public:
    enum class Step { Start, TemporaryCopy, Backup, Delete, Compact, Check, RemoveTemporary };

    explicit Compaction(QString databasePath, std::unique_ptr<CompactionFiles> files = std::make_unique<CompactionFiles>());
    ~Compaction();

    // The database Harvelon used last: the first field of its settings file, read as Harvelon
    // writes it; empty when there is no such file or field.
    static QString databaseInSettings(const QString &settingsFile);
    // The path less its last four characters (its ".mdb") followed by "_temp.mdb".
    static QString temporaryPath(const QString &databasePath);
    // The dated backup made on day (see DatabaseBackup::datedName).
    static QString backupPath(const QString &databasePath, const QDate &day);
    // The size of the file in bytes; nullopt when there is no file.
    static std::optional<qint64> sizeOf(const QString &path);
    // Digits grouped by thousands with commas: 1,234,567.
    static QString sizeText(qint64 bytes);

    // The steps up to the compacted file checked in its place. False when a step failed; the
    // compaction then lets go of the file.
    bool run(bool backup, const QDate &today);
    // The last step, after the success has been told: the temporary file goes.
    bool removeTemporary();

    qint64 sizeBefore() const { return m_sizeBefore; }
    qint64 sizeAfter() const { return m_sizeAfter; }
    // The backup made by run; empty without one.
    const QString &backupMade() const { return m_backupMade; }

    Step failedStep() const { return m_failedStep; }
    // Which step failed, why, and where the data now lies; or why the compaction was refused
    // before its first step.
    QString failureText() const;

private:
    bool fail(Step step, const QString &reason);
    bool checkCompacted(QString *error) const;
    // After a failure with the database gone: the temporary copy takes its place again.
    void restore();
    static QString stepName(Step step);

    QString m_database;
    QString m_temporary;
    std::unique_ptr<CompactionFiles> m_files;
    DatabaseLock m_lock;
    qint64 m_sizeBefore = 0;
    qint64 m_sizeAfter = 0;
    QString m_backupMade;
    Step m_failedStep = Step::Start;
    QString m_reason;
    QString m_whereTheDataLies;
};
