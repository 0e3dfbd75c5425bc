#include "support/ForeignLock.h"

#include "data/DatabaseLock.h"

#include <QFile>
#include <QSysInfo>

ForeignLock::ForeignLock(const QString &databasePath, const QString &computer)
    : m_file(DatabaseLock::fileOf(databasePath))
{
    m_process.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    if (!m_process.waitForStarted())
        return;
    m_pid = m_process.processId();
    QFile lock(m_file);
    if (!lock.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return;
    // As QLockFile writes it: the process, its program and the computer.
    m_contents = QByteArray::number(m_pid) + "\nsleep\n"
                 + (computer.isEmpty() ? QSysInfo::machineHostName() : computer).toUtf8() + '\n';
    m_held = lock.write(m_contents) == m_contents.size() && lock.flush();
}

ForeignLock::~ForeignLock()
{
    ended();
    // A lock that another program took over is that program's to remove.
    QFile lock(m_file);
    if (m_held && lock.open(QIODevice::ReadOnly) && lock.readAll() == m_contents) {
        lock.close();
        lock.remove();
    }
}

void ForeignLock::ended()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}
