#include "CliExit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void CliExit::printError(const QString &text)
{
    std::fputs(("harvelon-cli: " + text + u'\n').toUtf8().constData(), stderr);
}

int CliExit::usage(const QString &text, const char *usageText)
{
    printError(text);
    std::fputs(usageText, stderr);
    return usageError;
}

namespace {

int failedWrite = 0; // the system's reason of the first write to the standard output that failed

} // namespace

void CliExit::print(const QByteArray &bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) && failedWrite == 0)
        failedWrite = errno != 0 ? errno : EIO;
}

int CliExit::finish(int status)
{
    // Written output may sit in the stream's buffer until now: only the flush meets the disk.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout) && failedWrite == 0)
        return status;
    const int reason = failedWrite != 0 ? failedWrite : errno;
    printError(QStringLiteral("cannot write to the standard output: %1")
                   .arg(reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : QStringLiteral("write error")));
    return failed;
}
