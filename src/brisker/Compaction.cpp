#include "brisker/Compaction.h"

#include "common/SequentialFieldReader.h"
#include "data/DatabaseBackup.h"
#include "data/SqliteFile.h"

#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

Compaction::Compaction(QString databasePath, std::unique_ptr<CompactionFiles> files)
    : m_database(std::move(databasePath))
    , m_temporary(temporaryPath(m_database))
    , m_files(std::move(files))
{
}

Compaction::~Compaction() = default;

QString Compaction::databaseInSettings(const QString &settingsFile)
{
    QString text;
    if (!QFileInfo::exists(settingsFile) || !SequentialFieldReader::readSettingsFile(settingsFile, &text, nullptr))
        return QString();
    SequentialFieldReader reader(text);
    return reader.atEnd() ? QString() : reader.next();
}

QString Compaction::temporaryPath(const QString &databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral("_temp.mdb");
}

QString Compaction::backupPath(const QString &databasePath, const QDate &day)
{
    return DatabaseBackup::datedName(databasePath, day);
}

std::optional<qint64> Compaction::sizeOf(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return std::nullopt;
    return info.size();
}

QString Compaction::sizeText(qint64 bytes)
{
    return QLocale(QLocale::English).toString(bytes);
}

bool Compaction::fail(Step step, const QString &reason)
{
    m_failedStep = step;
    m_reason = reason;
    m_lock.release();
    return false;
}

bool Compaction::run(bool backup, const QDate &today)
{
    m_backupMade.clear();
    m_whereTheDataLies = QStringLiteral("データベース「%1」には何も変更を加えていません。").arg(m_database);
    if (m_database.isEmpty())
        return fail(Step::Start, QStringLiteral("最適化するデータベースファイルが選択されていません。"));
    const std::optional<qint64> size = sizeOf(m_database);
    if (!size)
        return fail(Step::Start, QStringLiteral("データベースファイル「%1」がありません。").arg(m_database));
    QString holder;
    switch (m_lock.take(m_database, &holder)) {
    case DatabaseLock::Outcome::Taken:
        break;
    case DatabaseLock::Outcome::HeldElsewhere:
        return fail(Step::Start, QStringLiteral("データベースは他のプログラムが使用中のため最適化できません（%1）。\n"
                                                "Harvelonを終了してから最適化して下さい。\nロックファイル：%2")
                                     .arg(holder, DatabaseLock::fileOf(m_database)));
    case DatabaseLock::Outcome::Unwritable:
        return fail(Step::Start, QStringLiteral("ロックファイル「%1」を作成できません（%2）。").arg(DatabaseLock::fileOf(m_database), holder));
    }
    // A change that ended half-way leaves its journal beside the file; the file must not go
    // while the journal would still be played back into whatever takes its name.
    for (const QString &journal : {m_database + QStringLiteral("-journal"), m_database + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(journal))
            return fail(Step::Start, QStringLiteral("「%1」が残っています。データベースへの前回の変更が途中で終わっています。\n"
                                                    "Harvelonでデータベースを一度開いて閉じてから最適化して下さい。")
                                         .arg(journal));
    }
    m_sizeBefore = *size;

    QString error;
    if (!m_files->copy(m_database, m_temporary, &error))
        return fail(Step::TemporaryCopy, error);

    const QString intact = QStringLiteral("データはすべて元のデータベース「%1」にそのまま残っています。").arg(m_database);
    const auto dropTemporary = [this, &intact] {
        QString ignored;
        m_whereTheDataLies = intact;
        if (!m_files->remove(m_temporary, &ignored))
            m_whereTheDataLies += QStringLiteral("\n一時ファイル「%1」も残っています（%2）。").arg(m_temporary, ignored);
    };
    if (backup) {
        const QString target = backupPath(m_database, today);
        if (!m_files->copy(m_database, target, &error)) {
            dropTemporary();
            return fail(Step::Backup, error);
        }
        m_backupMade = target;
    }
    if (!m_files->remove(m_database, &error)) {
        dropTemporary();
        return fail(Step::Delete, error);
    }
    if (!m_files->compactInto(m_temporary, m_database, &error)) {
        restore();
        return fail(Step::Compact, error);
    }
    if (!checkCompacted(&error)) {
        restore();
        return fail(Step::Check, error);
    }
    m_sizeAfter = sizeOf(m_database).value_or(0);
    return true;
}

bool Compaction::checkCompacted(QString *error) const
{
    SqliteFile compacted(m_database, SQLITE_OPEN_READONLY);
    SqliteFile original(m_temporary, SQLITE_OPEN_READONLY);
    if (!compacted.isOpen(error) || !original.isOpen(error))
        return false;
    const std::optional<QStringList> verdict = compacted.column(QStringLiteral("PRAGMA integrity_check"), error);
    if (!verdict)
        return false;
    if (*verdict != QStringList{QStringLiteral("ok")}) {
        *error = QStringLiteral("最適化したデータベースが壊れています（%1）。").arg(verdict->join(u'\n'));
        return false;
    }
    const std::optional<SqliteFile::TableCounts> counts = compacted.tableCounts(error);
    const std::optional<SqliteFile::TableCounts> expected = counts ? original.tableCounts(error) : std::nullopt;
    if (!counts || !expected)
        return false;
    if (*counts != *expected) {
        *error = QStringLiteral("最適化したデータベースの表または行の数が元のデータベースと一致しません。");
        return false;
    }
    return true;
}

void Compaction::restore()
{
    QString error;
    // The journal of a compacted file that is given up would be played back into the copy
    // that takes its name.
    const QString journal = m_database + QStringLiteral("-journal");
    const bool restored = (!QFileInfo::exists(journal) || m_files->remove(journal, &error))
                          && m_files->rename(m_temporary, m_database, &error);
    m_whereTheDataLies = restored
                             ? QStringLiteral("最適化前のデータを元の場所「%1」に戻しました。").arg(m_database)
                             : QStringLiteral("データは一時ファイル「%1」に残っています（元の場所に戻せませんでした：%2）。\n"
                                              "このファイルの名前を「%3」に変えて下さい。")
                                   .arg(m_temporary, error, m_database);
    if (!m_backupMade.isEmpty())
        m_whereTheDataLies += QStringLiteral("\nバックアップ「%1」にも同じデータがあります。").arg(m_backupMade);
}

bool Compaction::removeTemporary()
{
    QString error;
    const bool removed = m_files->remove(m_temporary, &error);
    m_lock.release();
    if (removed)
        return true;
    m_failedStep = Step::RemoveTemporary;
    m_reason = error;
    m_whereTheDataLies = QStringLiteral("最適化は完了しています。一時ファイル「%1」は不要ですので削除して下さい。").arg(m_temporary);
    return false;
}

QString Compaction::stepName(Step step)
{
    switch (step) {
    case Step::Start:
        break; // refused before any step: the reason says why
    case Step::TemporaryCopy:
        return QStringLiteral("一時ファイルへのコピー");
    case Step::Backup:
        return QStringLiteral("バックアップの作成");
    case Step::Delete:
        return QStringLiteral("元のデータベースの削除");
    case Step::Compact:
        return QStringLiteral("最適化");
    case Step::Check:
        return QStringLiteral("最適化したデータベースの検査");
    case Step::RemoveTemporary:
        return QStringLiteral("一時ファイルの削除");
    }
    return QString();
}

QString Compaction::failureText() const
{
    if (m_failedStep == Step::Start)
        return m_reason + QStringLiteral("\n\n") + m_whereTheDataLies;
    return QStringLiteral("データベースの最適化は「%1」で失敗しました。\n%2\n\n%3").arg(stepName(m_failedStep), m_reason, m_whereTheDataLies);
}
