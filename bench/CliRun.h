#pragma once

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

// harvelon-cli as a user runs it, from the folder of the measuring tools (where the build puts
// it too), its output thrown away: the wall time of the whole command and the CPU time the
// process used. A command that fails stops the measurement.
class CliRun
{
public:
    static Timing of(const QStringList &arguments)
    {
        QProcess cli;
        cli.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("harvelon-cli")));
        cli.setArguments(arguments);
        cli.setStandardOutputFile(QProcess::nullDevice());
        const double cpuBefore = childrenCpuSeconds();
        Timing took = Timing::of([&] {
            cli.start();
            cli.waitForFinished(-1);
        });
        took.cpu = childrenCpuSeconds() - cpuBefore;
        Timing::require(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0, QStringLiteral("harvelon-cli ") + arguments.join(u' '),
                        QString::fromLocal8Bit(cli.readAllStandardError()) + cli.errorString());
        return took;
    }

private:
    static double childrenCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
};
