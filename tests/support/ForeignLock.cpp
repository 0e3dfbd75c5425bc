#include "support/ForeignLock.h"

#include <QSysInfo>

namespace {

// Another program at the lock file: a Python process that takes the record locks as
// DatabaseLock does (the use, a compaction's mark or a working slot) and writes its name at
// the record of its place, then waits until it is ended, which lets every lock go.
const char kHolder[] = R"(
import fcntl, os, struct, sys, time
path, use, computer = sys.argv[1], sys.argv[2], sys.argv[3]
F_OFD_SETLK, F_RDLCK, F_WRLCK = 37, 0, 1
fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o666)
def lock(kind, at):
    fcntl.fcntl(fd, F_OFD_SETLK, struct.pack('hhqqi4x', kind, 0, at, 1, 0))
def name(mark):
    record = ('%d\nforeign-holder\n%s\n' % (os.getpid(), computer)).encode().ljust(256, b'\0')
    os.pwrite(fd, record, 4096 + (mark - 1) * 256)
if use == 'compacting':
    lock(F_WRLCK, 1)
    lock(F_WRLCK, 0)
    name(1)
else:
    lock(F_RDLCK, 0)
    for mark in range(2, 66):
        try:
            lock(F_WRLCK, mark)
        except OSError:
            continue
        name(mark)
        break
print('held', flush=True)
time.sleep(300)
)";

} // namespace

ForeignLock::ForeignLock(const QString &databasePath, DatabaseLock::Use use, const QString &computer)
{
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(kHolder), DatabaseLock::fileOf(databasePath),
                     use == DatabaseLock::Use::Compacting ? QStringLiteral("compacting") : QStringLiteral("working"),
                     computer.isEmpty() ? QSysInfo::machineHostName() : computer});
    if (!m_process.waitForStarted() || !m_process.waitForReadyRead(5000) || !m_process.readAll().startsWith("held"))
        return;
    m_pid = m_process.processId();
    m_held = true;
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
