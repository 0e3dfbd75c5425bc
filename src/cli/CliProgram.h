#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli: picks the subcommand named by the first argument and runs it.
//
//   harvelon-cli read PATH...                (see ReadCommand)
//   harvelon-cli deadlines ...               (see DeadlinesCommand)
//   harvelon-cli report LIST ... --pdf FILE  (see ReportCommand)
//   harvelon-cli compact [--backup] [PATH]   (see CompactCommand)
//   harvelon-cli find KEYWORD [--db PATH]    (see FindCommand)
//   harvelon-cli copy FROM TO                (see CopyCommand)
//   harvelon-cli fees LAW ... --years A[-B]  (see FeesCommand)
//   harvelon-cli annuities ...               (see AnnuitiesCommand)
//
// Without arguments the usage goes to the error output, with --help to the output. The exit
// status is 0 on success, 1 on a failure of the work and 2 on a usage error.
class CliProgram
{
public:
    // arguments: those after the program's name. The status before out.finish().
    static int run(const QStringList &arguments, CliOutput &out);
    // The usage of every subcommand.
    static QByteArray usage();

private:
    static int runCommand(const QString &command, const QStringList &rest, CliOutput &out);
};
