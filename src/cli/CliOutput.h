#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Where the subcommands of harvelon-cli write and how they end: the standard output and the
// error output (the program's own, or buffers when a test runs a command), and the exit
// statuses.
class CliOutput
{
public:
    static constexpr int failed = 1;     // the work could not be done
    static constexpr int usageError = 2; // the command line is wrong

    // Both devices open for writing; they must outlive this object.
    CliOutput(QIODevice &output, QIODevice &errorOutput);

    // Writes a command's output; a write that fails is kept for finish().
    void print(const QByteArray &bytes);
    // "harvelon-cli: text" on the error output.
    void printError(const QString &text);
    // The error; returns failed.
    int fail(const QString &text);
    // Usage text on the error output, as it stands.
    void printUsage(const QByteArray &usageText);
    // The error, then the command's usage; returns usageError.
    int usage(const QString &text, const QByteArray &usageText);
    // The command's status once its output has been written: a write that failed there (a
    // full disk, a closed pipe) makes it failed, with the reason.
    int finish(int status);

private:
    void writeErrorOutput(const QByteArray &bytes);

    QIODevice &m_output;
    QIODevice &m_errorOutput;
    QString m_failedWrite; // the reason of the first write to the output that failed
};
