#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli copy: moves a whole register between a file and a server (see RegisterCopy).
class CopyCommand
{
public:
    // arguments: what follows "copy". Returns the exit status: 0 copied and checked, 1 refused
    // or failed (nothing is left at the target), 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
