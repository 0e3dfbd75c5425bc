#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli deadlines: the deadline search of the list window over all applications, for a
// morning mail or a scheduled job. Prints the three lists with the columns of their list
// queries and the counts, as text, CSV or JSON.
class DeadlinesCommand
{
public:
    // arguments: what follows "deadlines". Returns the exit status: 0 done, 1 the database or
    // the period could not be used, 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
