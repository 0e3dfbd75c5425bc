#include "cli/CliProgram.h"

#include "cli/AnnuitiesCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliOutput.h"
#include "cli/CompactCommand.h"
#include "cli/CopyCommand.h"
#include "cli/DatabaseOption.h"
#include "cli/DeadlinesCommand.h"
#include "cli/FeesCommand.h"
#include "cli/FindCommand.h"
#include "cli/ReadCommand.h"
#include "cli/ReportCommand.h"

QByteArray CliProgram::usage()
{
    return ReadCommand::usage() + DeadlinesCommand::usage() + ReportCommand::usage() + CompactCommand::usage()
           + FindCommand::usage() + CopyCommand::usage() + FeesCommand::usage()
           + AnnuitiesCommand::usage() + CheckCommand::usage();
}

int CliProgram::run(const QStringList &arguments, CliOutput &out)
{
    if (arguments.isEmpty()) {
        out.printUsage(usage());
        return CliOutput::usageError;
    }
    const QString &command = arguments.first();
    if (arguments.size() == 1 && (command == QStringLiteral("--help") || command == QStringLiteral("-h"))) {
        out.print(usage());
        return 0;
    }
    const QStringList rest = arguments.mid(1);
    const int status = runCommand(command, rest, out);
    // What was found beside the database goes to the error output, so that a job run by cron
    // reports it.
    if (const QString notes = DatabaseOption::takeNotes(); !notes.isEmpty())
        out.printError(notes);
    return status;
}

int CliProgram::runCommand(const QString &command, const QStringList &rest, CliOutput &out)
{
    if (command == QStringLiteral("read"))
        return ReadCommand::run(rest, out);
    if (command == QStringLiteral("deadlines"))
        return DeadlinesCommand::run(rest, out);
    if (command == QStringLiteral("report"))
        return ReportCommand::run(rest, out);
    if (command == QStringLiteral("compact"))
        return CompactCommand::run(rest, out);
    if (command == QStringLiteral("find"))
        return FindCommand::run(rest, out);
    if (command == QStringLiteral("copy"))
        return CopyCommand::run(rest, out);
    if (command == QStringLiteral("fees"))
        return FeesCommand::run(rest, out);
    if (command == QStringLiteral("annuities"))
        return AnnuitiesCommand::run(rest, out);
    if (command == QStringLiteral("check"))
        return CheckCommand::run(rest, out);
    return out.usage(QStringLiteral("unknown command '%1'").arg(command), usage());
}
