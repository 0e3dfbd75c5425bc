#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli find: the full-text search of the main window over all applications. Prints
// each application whose specification document contains the keyword, then a summary.
class FindCommand
{
public:
    // arguments: what follows "find". Returns the exit status: 0 done, 1 the database could
    // not be read, 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
