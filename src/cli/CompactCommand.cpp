#include "CompactCommand.h"

#include "CliExit.h"

#include "common/AppFolder.h"
#include "brisker/Compaction.h"
#include "common/Clock.h"
#include "common/UiServices.h"

#include <cstdio>

namespace {

constexpr int kFailed = CliExit::failed;

const char kUsage[] =
    "usage: harvelon-cli compact [--backup] [PATH]\n"
    "  Compacts a Harvelon database as Brisker does, and prints its size before and after.\n"
    "  Without PATH the database named in sys.ini beside the program is compacted.\n"
    "  --backup  first copies it to PATH less .mdb followed by today's date (yyyyMMdd) and .mdb;\n"
    "            a backup of the same day is replaced\n"
    "  A database that Harvelon has open is refused.\n";

void printError(const QString &text)
{
    CliExit::printError(text);
}

int usageError(const QString &text)
{
    return CliExit::usage(text, kUsage);
}

} // namespace

const char *CompactCommand::usage()
{
    return kUsage;
}

int CompactCommand::run(const QStringList &arguments)
{
    bool backup = false;
    QString path;
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--backup") && !backup)
            backup = true;
        else if (argument.startsWith(u'-'))
            return usageError(QStringLiteral("unknown or repeated option '%1'").arg(argument));
        else if (path.isEmpty())
            path = argument;
        else
            return usageError(QStringLiteral("more than one database given"));
    }
    if (path.isEmpty()) {
        const QString settings = AppFolder::ofExecutable().settingsToRead();
        QString settingsError;
        path = Compaction::databaseInSettings(settings, &settingsError);
        if (!settingsError.isEmpty()) {
            printError(QStringLiteral("cannot read %1: %2").arg(settings, settingsError));
            return kFailed;
        }
        if (path.isEmpty()) {
            printError(QStringLiteral("no database: %1 names none (give PATH)").arg(settings));
            return kFailed;
        }
    }

    Compaction compaction(path);
    if (!compaction.run(backup, UiServices::clock().today())) {
        printError(compaction.failureText());
        return kFailed;
    }
    // What was tidied beside the database goes to the error output, so that a nightly job
    // reports it.
    if (!compaction.notes().isEmpty())
        printError(compaction.notes());
    QString report = QStringLiteral("%1\n  size before: %2 bytes\n  size after:  %3 bytes\n")
                         .arg(path, Compaction::sizeText(compaction.sizeBefore()), Compaction::sizeText(compaction.sizeAfter()));
    if (!compaction.backupMade().isEmpty())
        report += QStringLiteral("  backup:      %1\n").arg(compaction.backupMade());
    CliExit::print(report.toUtf8());
    return 0;
}
