#pragma once

#include "files/DatabaseLock.h"

#include <QProcess>
#include <QString>

// The lock of a database as another program holds it (see DatabaseLock): a process of its own
// that locks the lock file (a working program's shared lock, or a compaction's exclusive one)
// and names itself in it, until ended() ends that process. computer names the computer the
// program runs on (empty: this one).
class ForeignLock
{
public:
    explicit ForeignLock(const QString &databasePath, DatabaseLock::Use use = DatabaseLock::Use::Working,
                         const QString &computer = QString());
    ~ForeignLock();
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;

    bool isHeld() const { return m_held; }
    qint64 pid() const { return m_pid; }
    void ended();

private:
    QProcess m_process;
    qint64 m_pid = 0;
    bool m_held = false;
};
