#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A run of a command-line program to its end: its exit status and what it wrote. exitCode stays
// -1 when the program did not start or did not end normally.
struct CliRun
{
    int exitCode = -1;
    QByteArray output;
    QString errorOutput;

    // outputFile: where the standard output goes instead of being read (/dev/full: a full disk).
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
