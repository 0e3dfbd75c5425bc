#pragma once

#include <QByteArray>
#include <QString>

// How the subcommands of harvelon-cli end: the exit statuses and the error output.
class CliExit
{
public:
    static constexpr int failed = 1;     // the work could not be done
    static constexpr int usageError = 2; // the command line is wrong

    // "harvelon-cli: text" on the error output.
    static void printError(const QString &text);
    // The error, then the command's usage; returns usageError.
    static int usage(const QString &text, const char *usageText);
    // Writes a command's output to the standard output; a failure is kept for finish().
    static void print(const QByteArray &bytes);
    // The command's status once its output has reached the standard output: a write that
    // failed there (a full disk, a closed pipe) makes it failed, with the reason.
    static int finish(int status);
};
