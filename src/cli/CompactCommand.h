#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli compact: the compaction of Brisker for a nightly job, on the database named in
// sys.ini beside the program or on the one given.
class CompactCommand
{
public:
    // arguments: what follows "compact". Returns the exit status: 0 compacted, 1 a step failed
    // or the database is in use (the message says where the data lies), 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
