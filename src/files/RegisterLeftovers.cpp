#include "files/RegisterLeftovers.h"

#include "files/RegisterFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether a program has the SQLite file at path open for writing now: SQLite holds record
// locks on every file it writes, from its first change until it lets go of the file.
bool beingWritten(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

QStringList matching(const QDir &folder, const QRegularExpression &name)
{
    QStringList found;
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (name.match(entry).hasMatch())
            found.append(folder.filePath(entry));
    }
    return found;
}

} // namespace

RegisterLeftovers::RegisterLeftovers(QString databasePath, Removal removal)
    : m_database(std::move(databasePath))
    , m_temporary(temporaryPath(m_database))
    , m_removal(removal)
{
}

bool RegisterLeftovers::anyFound() const
{
    return !halfWrittenCopies().isEmpty() || !unfinishedCopies().isEmpty() || QFileInfo::exists(m_temporary)
           || QFileInfo::exists(RegisterFile::journalOf(m_temporary));
}

QString RegisterLeftovers::temporaryPath(const QString &databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral("_temp.mdb");
}

QStringList RegisterLeftovers::halfWrittenCopies() const
{
    const QFileInfo database(m_database);
    const QString stem = QRegularExpression::escape(database.fileName().left(database.fileName().size() - 4));
    // The copies of the database, of its temporary file and of its dated backups, as the
    // checked copy names them while it writes, with their journals.
    const QRegularExpression name(QStringLiteral("^%1(_temp|\\d{8})?\\.mdb\\.[0-9a-z]+\\.tmp(-journal)?$").arg(stem));
    return matching(database.dir(), name);
}

QStringList RegisterLeftovers::unfinishedCopies() const
{
    const QFileInfo database(m_database);
    // The copy's own file first, its journal after it, so that a journal is never left alone.
    const QRegularExpression name(QStringLiteral("^\\.%1\\.[0-9a-f]+\\.copying(-journal)?$").arg(QRegularExpression::escape(database.fileName())));
    QStringList found = matching(database.dir(), name);
    std::sort(found.begin(), found.end());
    return found;
}

QStringList RegisterLeftovers::datedBackups() const
{
    const QFileInfo database(m_database);
    const QString stem = database.fileName().left(database.fileName().size() - 4);
    QStringList found;
    const QStringList entries = database.dir().entryList({stem + QStringLiteral("????????.mdb")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &entry : entries)
        found.append(database.dir().filePath(entry));
    return found;
}

void RegisterLeftovers::removeFile(const QString &path, const QString &what)
{
    if (m_removal == Removal::Never) {
        m_advice.append(QStringLiteral("「%1」（%2）は不要なファイルです。Harvelonでデータベースを開くと削除します。").arg(path, what));
        return;
    }
    QFile file(path);
    if (file.remove()) {
        m_removed.append(QStringLiteral("「%1」（%2）").arg(path, what));
        return;
    }
    m_advice.append(QStringLiteral("「%1」（%2）は不要ですが削除できませんでした（%3）。手で削除して下さい。").arg(path, what, file.errorString()));
}

void RegisterLeftovers::tidyUnfinishedCopies()
{
    // A copy from another register never held the only data of anything: its source lies where
    // it was. One that a copy is still writing is passed over.
    for (const QString &copy : unfinishedCopies()) {
        const QString journalOwner = copy.endsWith(QStringLiteral("-journal")) ? copy.chopped(8) : copy;
        if (!beingWritten(journalOwner))
            removeFile(copy, QStringLiteral("中断されたコピー"));
    }
}

void RegisterLeftovers::tidy()
{
    tidyUnfinishedCopies();
    const QStringList copies = halfWrittenCopies();
    const bool temporaryThere = QFileInfo::exists(m_temporary) || QFileInfo::exists(RegisterFile::journalOf(m_temporary));
    // The database is read through only when there is something to judge against it.
    if (copies.isEmpty() && !temporaryThere)
        return;
    const RegisterFile::Verdict database = RegisterFile::inspect(m_database);
    const bool sound = database.state == RegisterFile::State::Sound;

    for (const QString &copy : copies) {
        // A copy gets its name only once it is complete and checked; one still under its
        // temporary name was given up, and its source lies where it was.
        if (sound)
            removeFile(copy, QStringLiteral("書きかけのコピー"));
        else
            m_advice.append(QStringLiteral("「%1」は書きかけのコピーです。").arg(copy));
    }

    if (!QFileInfo::exists(m_temporary)) {
        if (QFileInfo::exists(RegisterFile::journalOf(m_temporary)) && sound)
            removeFile(RegisterFile::journalOf(m_temporary), QStringLiteral("最適化の一時ファイルのジャーナル"));
        return;
    }
    // A temporary file this user may not read (one of another user's compaction, stopped before
    // it took the database's permissions) is proven neither incomplete nor the same: it is left
    // to a user who may read it.
    if (!QFileInfo(m_temporary).isReadable()) {
        m_leavesData = true;
        m_advice.append(QStringLiteral("一時ファイル「%1」はこの利用者には読めないため、データベース「%2」と同じ内容か確かめられません。\n"
                                       "以前の最適化で残ったファイルです。作った利用者か管理者に、必要なデータがないか確かめてから削除してもらって下さい。")
                            .arg(m_temporary, m_database));
        return;
    }
    const RegisterFile::Verdict temporary = RegisterFile::inspect(m_temporary);
    const bool temporaryComplete = temporary.state == RegisterFile::State::Sound;
    if (sound) {
        const bool same = temporaryComplete && RegisterFile::sameContent(m_temporary, temporary, m_database, database);
        if (!temporaryComplete || same) {
            if (QFileInfo::exists(RegisterFile::journalOf(m_temporary)))
                removeFile(RegisterFile::journalOf(m_temporary), QStringLiteral("最適化の一時ファイルのジャーナル"));
            removeFile(m_temporary, same ? QStringLiteral("データベースと同じ内容の一時ファイル") : QStringLiteral("書きかけの一時ファイル"));
            return;
        }
        m_leavesData = true;
        m_advice.append(QStringLiteral("一時ファイル「%1」（%2）は、データベース「%3」（%4）と内容が異なります。\n"
                                       "以前の最適化で残ったファイルです。必要なデータがないか確かめてから削除して下さい。")
                            .arg(m_temporary, RegisterFile::applicationsText(temporary), m_database, RegisterFile::applicationsText(database)));
        return;
    }
    m_leavesData = true;
    const QStringList backups = datedBackups();
    const QString backupNote = backups.isEmpty() ? QString() : QStringLiteral("\nバックアップ「%1」もあります。").arg(backups.first());
    if (temporaryComplete) {
        m_keepClosed = true;
        const QString journal = RegisterFile::journalOf(m_database);
        const QString aside = QFileInfo::exists(journal) ? QStringLiteral("「%1」と「%2」").arg(m_database, journal)
                                                         : QStringLiteral("「%1」").arg(m_database);
        m_advice.append(QStringLiteral("前回の最適化が途中で終わっています。データベース「%1」は完全ではありません。\n"
                                       "データは一時ファイル「%2」（%3）に完全に残っています。%4\n\n"
                                       "HarvelonとBriskerを終了してから、%5を別のフォルダへ移し、"
                                       "「%2」の名前を「%6」に変えて下さい。")
                            .arg(m_database, m_temporary, RegisterFile::applicationsText(temporary), backupNote, aside,
                                 QFileInfo(m_database).fileName()));
        return;
    }
    m_advice.append(QStringLiteral("データベース「%1」と一時ファイル「%2」のどちらも完全ではありません。%3\n"
                                   "どのファイルも削除せずに、バックアップから戻して下さい。")
                        .arg(m_database, m_temporary, backupNote));
}

QString RegisterLeftovers::report() const
{
    QStringList parts;
    if (!m_removed.isEmpty())
        parts.append(QStringLiteral("中断された最適化またはコピーで残ったファイルを削除しました（元のデータはデータベースに揃っています）：\n")
                     + m_removed.join(u'\n'));
    parts.append(m_advice);
    return parts.join(QStringLiteral("\n\n"));
}
