#include "data/DatabaseLock.h"

#include <QLockFile>

DatabaseLock::DatabaseLock() = default;

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::fileOf(const QString &databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

DatabaseLock::Outcome DatabaseLock::take(const QString &databasePath, QString *holder)
{
    release();
    auto lock = std::make_unique<QLockFile>(fileOf(databasePath));
    // A program keeps the file for as long as it runs: only a lock whose program has ended
    // counts as left over, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Outcome::Taken;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        *holder = lock->error() == QLockFile::PermissionError ? QStringLiteral("ロックファイルを作成する権限がありません")
                                                              : QStringLiteral("ロックファイルを作成できません");
        return Outcome::Unwritable;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    if (lock->getLockInfo(&pid, &host, &program))
        *holder = QStringLiteral("%1、プロセス番号 %2、コンピュータ %3").arg(program.isEmpty() ? QStringLiteral("不明なプログラム") : program).arg(pid).arg(host);
    else
        *holder = QStringLiteral("使用中のプログラムは不明です");
    return Outcome::HeldElsewhere;
}

void DatabaseLock::release()
{
    m_lock.reset();
}

bool DatabaseLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}
