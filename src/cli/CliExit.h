#pragma once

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
};
