#include "support/ForeignLock.h"

#include <QFile>
#include <QSysInfo>

ForeignLock::ForeignLock(const QString &databasePath, DatabaseLock::Use use, const QString &computer)
{
    const QString file = DatabaseLock::fileOf(databasePath);
    // util-linux flock holds the lock itself (-o: the command does not inherit it), so that
    // ending the flock process lets the lock go.
    m_process.start(QStringLiteral("flock"), {use == DatabaseLock::Use::Compacting ? QStringLiteral("-x") : QStringLiteral("-s"),
                                              QStringLiteral("-n"), QStringLiteral("-o"), file, QStringLiteral("sh"),
                                              QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 300")});
    if (!m_process.waitForStarted() || !m_process.waitForReadyRead(5000) || !m_process.readAll().startsWith("held"))
        return;
    m_pid = m_process.processId();
    QFile lock(file);
    const QByteArray contents = QByteArray::number(m_pid) + "\nflock\n"
                                + (computer.isEmpty() ? QSysInfo::machineHostName() : computer).toUtf8() + '\n';
    m_held = lock.open(QIODevice::WriteOnly | QIODevice::Truncate) && lock.write(contents) == contents.size() && lock.flush();
}

ForeignLock::~ForeignLock()
{
    ended();
}

void ForeignLock::ended()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}
