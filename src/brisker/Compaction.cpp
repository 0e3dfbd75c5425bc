#include "brisker/Compaction.h"

#include "files/DatabaseBackup.h"
#include "files/JetSignature.h"
#include "files/RegisterLeftovers.h"

#include <QFileInfo>
#include <QLocale>

Compaction::Compaction(const RegisterLocation &database, std::unique_ptr<CompactionFiles> files)
    // A database reached through a link is compacted where it lies, and the link stays a link
    // to it: replacing the link would split the register in two.
    : m_server(database.isServer())
    , m_database(database.resolvedFile())
    , m_shown(m_server ? database.forPeople() : m_database)
    , m_temporary(RegisterLeftovers::temporaryPath(m_database))
    , m_files(std::move(files))
{
}

Compaction::~Compaction() = default;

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

QString Compaction::tidyLeftovers(const RegisterLocation &database)
{
    DatabaseLock lock;
    QString holder;
    // A server keeps no lock file and leaves nothing beside a file.
    const QString file = database.resolvedFile();
    if (file.isEmpty() || lock.take(file, DatabaseLock::Use::Compacting, &holder) != DatabaseLock::Outcome::Taken || !lock.isAlone())
        return QString();
    RegisterLeftovers leftovers(file);
    leftovers.tidy();
    return leftovers.report();
}

QString Compaction::inUse(const QString &holder)
{
    return QStringLiteral("データベースはHarvelonが使用中のため最適化できません（%1）。\nHarvelonを終了してから最適化して下さい。").arg(holder);
}

bool Compaction::fail(Step step, const QString &reason)
{
    m_failedStep = step;
    m_reason = reason;
    m_lock.release();
    return false;
}

QString Compaction::refusal(const RegisterFile::Verdict &database) const
{
    switch (database.state) {
    case RegisterFile::State::Sound:
        return QString();
    case RegisterFile::State::Missing:
        return QStringLiteral("データベースファイル「%1」がありません。").arg(m_database);
    case RegisterFile::State::HotJournal:
        // The journal is played back when Harvelon opens the file; until then the file is
        // not the database as it was last stored.
        return QStringLiteral("「%1」が残っています。データベースへの前回の変更が途中で終わっています。\n"
                              "Harvelonでデータベースを一度開いて閉じてから最適化して下さい。")
            .arg(RegisterFile::journalOf(m_database));
    case RegisterFile::State::Empty:
    case RegisterFile::State::NotADatabase:
    case RegisterFile::State::Damaged:
        break;
    }
    if (JetSignature::isAccessFile(m_database))
        return QStringLiteral("「%1」はAccessのデータベースです。最適化する前に、Harvelonのデータベースに変換して下さい"
                              "（Harvelonの「連結データベース変更」で選ぶと変換します）。")
            .arg(m_database);
    const QString why = database.state == RegisterFile::State::Empty ? QStringLiteral("空のファイルです")
                        : database.state == RegisterFile::State::Damaged ? QStringLiteral("壊れています：%1").arg(database.detail)
                                                                         : database.detail;
    return QStringLiteral("「%1」はHarvelonのデータベースではありません（%2）。最適化できません。").arg(m_database, why);
}

bool Compaction::run(bool backup, const QDate &today)
{
    m_backupMade.clear();
    m_leftovers.clear();
    m_attributeNote.clear();
    m_whereTheDataLies = QStringLiteral("データベース「%1」には何も変更を加えていません。").arg(m_shown);
    // A server compacts its databases itself; a lock file named after an address would be
    // nonsense, and no desk would look for it.
    if (m_server)
        return fail(Step::Start, QStringLiteral("サーバーのデータベースはサーバーが自ら最適化します（harvelon-cli compact で整理と統計の更新を指示できます）。"));
    if (m_database.isEmpty())
        return fail(Step::Start, QStringLiteral("最適化するデータベースファイルが選択されていません。"));
    // A missing file gets no lock file made for it, unless an interrupted compaction left its
    // data beside it.
    if (!QFileInfo(m_database).isFile() && !RegisterLeftovers(m_database).anyFound())
        return fail(Step::Start, refusal(RegisterFile::inspect(m_database)));
    QString holder;
    const DatabaseLock::Outcome outcome = m_lock.take(m_database, DatabaseLock::Use::Compacting, &holder);
    // Only the lock held alone lets the work begin: the file is replaced, and a program that
    // shares the lock would go on with the old file under it. A lock taken beside another
    // program, whatever the lock says, is a program at work.
    if (outcome == DatabaseLock::Outcome::Taken && !m_lock.isAlone())
        return fail(Step::Start, inUse(m_lock.others()));
    switch (outcome) {
    case DatabaseLock::Outcome::Taken:
        break;
    case DatabaseLock::Outcome::Shared:
    case DatabaseLock::Outcome::InUse:
        return fail(Step::Start, inUse(holder));
    case DatabaseLock::Outcome::Compacting:
        return fail(Step::Start, QStringLiteral("データベースは別の最適化が実行中です（%1）。\n終わってから最適化して下さい。").arg(holder));
    case DatabaseLock::Outcome::Unwritable:
        return fail(Step::Start, QStringLiteral("ロックファイル「%1」を作成できません（%2）。").arg(DatabaseLock::fileOf(m_database), holder));
    default:
        // An outcome this compaction does not know is no permission to replace the file.
        return fail(Step::Start, QStringLiteral("データベースのロックを単独で取得できないため最適化できません（%1）。").arg(holder));
    }

    RegisterLeftovers leftovers(m_database);
    leftovers.tidy();
    m_leftovers = leftovers.report();
    if (leftovers.leavesData())
        return fail(Step::Start, QStringLiteral("このファイルを片付けるまで最適化しません。"));
    const RegisterFile::Verdict original = RegisterFile::inspect(m_database);
    if (const QString refused = refusal(original); !refused.isEmpty())
        return fail(Step::Start, refused);
    m_sizeBefore = sizeOf(m_database).value_or(0);

    QString error;
    if (backup) {
        const QString target = DatabaseBackup::datedName(m_database, today);
        if (!m_files->copy(m_database, target, &error))
            return fail(Step::Backup, error);
        m_backupMade = target;
    }
    const QString intact = QStringLiteral("データはすべて元のデータベース「%1」にそのまま残っています。").arg(m_database);
    m_whereTheDataLies = intact;
    if (!m_files->compactInto(m_database, m_temporary, &error)) {
        dropCompacted();
        return fail(Step::Compact, error);
    }
    if (!checkCompacted(original, &error)) {
        dropCompacted();
        return fail(Step::Check, error);
    }
    if (!m_files->adoptAttributes(m_database, m_temporary, &m_attributeNote, &error)) {
        dropCompacted();
        return fail(Step::Attributes, error);
    }
    if (!m_files->replace(m_temporary, m_database, &error)) {
        if (QFileInfo::exists(m_temporary)) {
            dropCompacted();
            return fail(Step::Replace, error);
        }
        // The new name is given but may not be on the disk yet.
        m_attributeNote += (m_attributeNote.isEmpty() ? QString() : QStringLiteral("\n")) + error;
    }
    m_sizeAfter = sizeOf(m_database).value_or(0);
    m_lock.release();
    return true;
}

bool Compaction::checkCompacted(const RegisterFile::Verdict &original, QString *error) const
{
    // One reading of the copy: SQLite's quick check, then its tables, indexes and rows.
    const RegisterFile::Verdict copy = RegisterFile::inspect(m_temporary);
    if (copy.state != RegisterFile::State::Sound) {
        *error = QStringLiteral("最適化したデータベースが壊れています（%1）。").arg(copy.detail);
        return false;
    }
    if (copy.counts != original.counts || copy.schema != original.schema) {
        *error = QStringLiteral("最適化したデータベースの表、索引または行の数が元のデータベースと一致しません。");
        return false;
    }
    return true;
}

void Compaction::dropCompacted()
{
    for (const QString &path : {RegisterFile::journalOf(m_temporary), m_temporary}) {
        QString error;
        if (QFileInfo::exists(path) && !m_files->remove(path, &error))
            m_whereTheDataLies += QStringLiteral("\n書きかけの一時ファイル「%1」が残っています（%2）。不要ですので削除して下さい。").arg(path, error);
    }
}

QString Compaction::stepName(Step step)
{
    switch (step) {
    case Step::Start:
        break; // refused before any step: the reason says why
    case Step::Backup:
        return QStringLiteral("バックアップの作成");
    case Step::Compact:
        return QStringLiteral("最適化");
    case Step::Check:
        return QStringLiteral("最適化したデータベースの検査");
    case Step::Attributes:
        return QStringLiteral("ファイルの属性の設定");
    case Step::Replace:
        return QStringLiteral("最適化したデータベースへの置き換え");
    }
    return QString();
}

QString Compaction::notes() const
{
    QStringList parts;
    if (!m_leftovers.isEmpty())
        parts.append(m_leftovers);
    if (!m_attributeNote.isEmpty())
        parts.append(m_attributeNote);
    return parts.join(QStringLiteral("\n\n"));
}

QString Compaction::failureText() const
{
    const QString found = m_leftovers.isEmpty() ? QString() : m_leftovers + QStringLiteral("\n\n");
    if (m_failedStep == Step::Start)
        return found + m_reason + QStringLiteral("\n\n") + m_whereTheDataLies;
    return found + QStringLiteral("データベースの最適化は「%1」で失敗しました。\n%2\n\n%3").arg(stepName(m_failedStep), m_reason, m_whereTheDataLies);
}
