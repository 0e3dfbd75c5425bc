#pragma once

#include "cli/CliOutput.h"
#include "cli/CliProgram.h"

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A run of harvelon-cli to its end: its exit status and what it wrote.
struct CliRun
{
    int exitCode = -1;
    QByteArray output;
    QString errorOutput;

    // The subcommands run in this process, as the program runs them.
    static CliRun call(const QStringList &arguments)
    {
        QBuffer output;
        QBuffer errorOutput;
        output.open(QIODevice::WriteOnly);
        errorOutput.open(QIODevice::WriteOnly);
        CliOutput out(output, errorOutput);
        CliRun run;
        run.exitCode = out.finish(CliProgram::run(arguments, out));
        run.output = output.data();
        run.errorOutput = QString::fromUtf8(errorOutput.data());
        return run;
    }

    // The program in a process of its own, for what only a process shows: where it finds its
    // settings, what reaches its real standard output and error output. exitCode stays -1 when
    // the program did not start or did not end normally. outputFile: where the standard output
    // goes instead of being read (/dev/full: a full disk).
    static CliRun of(const QString &program, const QStringList &arguments, const QString &outputFile = QString(),
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(program, arguments);
        CliRun run;
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.output = process.readAllStandardOutput();
        run.errorOutput = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
};
