#include "CliExit.h"

#include <cstdio>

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
