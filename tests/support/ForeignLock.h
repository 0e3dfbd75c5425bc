#pragma once

#include <QProcess>
#include <QString>

// The lock of a database as another program leaves it (see DatabaseLock): a lock file naming a
// process that runs, until ended() lets that process go, so that the lock is one left over by a
// program that has ended. computer names the computer the program runs on (empty: this one).
class ForeignLock
{
public:
    explicit ForeignLock(const QString &databasePath, const QString &computer = QString());
    ~ForeignLock();
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;

    bool isHeld() const { return m_held; }
    qint64 pid() const { return m_pid; }
    void ended();

private:
    QString m_file;
    QByteArray m_contents;
    qint64 m_pid = 0;
    QProcess m_process;
    bool m_held = false;
};
