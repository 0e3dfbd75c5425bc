#include "cli/CompactCommand.h"

#include "brisker/Compaction.h"
#include "cli/CliOutput.h"
#include "common/AppFolder.h"
#include "common/Clock.h"
#include "common/SysIni.h"
#include "common/UiServices.h"
#include "files/RegisterLocation.h"
#include "server/ServerCompaction.h"

namespace {

const char kUsage[] =
    "usage: harvelon-cli compact [--backup] [PATH|ADDRESS]\n"
    "  Compacts a Harvelon database as Brisker does, and prints its size before and after.\n"
    "  Without PATH the database named in sys.ini beside the program is compacted.\n"
    "  --backup  first copies it to PATH less .mdb followed by today's date (yyyyMMdd) and .mdb;\n"
    "            a backup of the same day is replaced\n"
    "  A database that Harvelon has open is refused.\n"
    "  A register on a server (postgresql://...) is compacted by the server itself: each of its\n"
    "  tables is vacuumed and analysed while the desks work on; back it up with pg_dump.\n";

} // namespace

QByteArray CompactCommand::usage()
{
    return kUsage;
}

int CompactCommand::run(const QStringList &arguments, CliOutput &out)
{
    bool backup = false;
    QString path;
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--backup") && !backup)
            backup = true;
        else if (argument.startsWith(u'-'))
            return out.usage(QStringLiteral("unknown or repeated option '%1'").arg(argument), kUsage);
        else if (path.isEmpty())
            path = argument;
        else
            return out.usage(QStringLiteral("more than one database given"), kUsage);
    }
    if (path.isEmpty()) {
        const QString settings = AppFolder::ofExecutable().settingsToRead();
        const SysIni::Contents named = SysIni::read(settings);
        if (!named.error.isEmpty())
            return out.fail(QStringLiteral("cannot read %1: %2").arg(settings, named.error));
        path = named.database;
        if (path.isEmpty())
            return out.fail(QStringLiteral("no database: %1 names none (give PATH)").arg(settings));
    }

    const RegisterLocation location = RegisterLocation::of(path);
    if (location.isServer()) {
        if (backup)
            return out.fail(QStringLiteral("--backup copies a file; back up a register on a server with pg_dump"));
        QString error;
        const std::optional<QStringList> analysed = ServerCompaction::run(location, &error);
        if (!analysed)
            return out.fail(error);
        out.print(QStringLiteral("%1\n  vacuumed and analysed by the server: %2\n").arg(location.forPeople(), analysed->join(QStringLiteral(", "))).toUtf8());
        return 0;
    }

    Compaction compaction(location);
    if (!compaction.run(backup, UiServices::clock().today()))
        return out.fail(compaction.failureText());
    // What was tidied beside the database goes to the error output, so that a nightly job
    // reports it.
    if (!compaction.notes().isEmpty())
        out.printError(compaction.notes());
    QString report = QStringLiteral("%1\n  size before: %2 bytes\n  size after:  %3 bytes\n")
                         .arg(location.forPeople(), Compaction::sizeText(compaction.sizeBefore()), Compaction::sizeText(compaction.sizeAfter()));
    if (!compaction.backupMade().isEmpty())
        report += QStringLiteral("  backup:      %1\n").arg(compaction.backupMade());
    out.print(report.toUtf8());
    return 0;
}
