#include "cli/CopyCommand.h"

#include "cli/CliOutput.h"
#include "data/RegisterCopy.h"
#include "files/JetSignature.h"
#include "files/RegisterLeftovers.h"
#include "files/RegisterLocation.h"
#include "jet/JetConversion.h"

namespace {

const char kUsage[] =
    "usage: harvelon-cli copy FROM TO\n"
    "  Copies a whole Harvelon register, every row with its key, onto another engine: a file\n"
    "  onto a server (postgresql://[user@]host[:port]/dbname) or a server into a file.\n"
    "  FROM is only read. TO must be empty: a server database without tables, or the path of a\n"
    "  file that does not exist yet. The copy is one transaction, checked row by row against\n"
    "  FROM before it is committed; a failed copy leaves nothing at TO.\n"
    "  FROM may also be a Microsoft Access (.mdb) register, known by its content: it is converted\n"
    "  into a new Harvelon register at TO, every row and value checked before the commit, and\n"
    "  what was done is printed (tables, rows, what was carried along, times of day dropped).\n";

} // namespace

QByteArray CopyCommand::usage()
{
    return kUsage;
}

int CopyCommand::run(const QStringList &arguments, CliOutput &out)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-'))
            return out.usage(QStringLiteral("unknown option '%1'").arg(argument), kUsage);
    }
    if (arguments.size() != 2)
        return out.usage(QStringLiteral("copy needs FROM and TO"), kUsage);
    const RegisterLocation from = RegisterLocation::of(arguments[0]);
    const RegisterLocation to = RegisterLocation::of(arguments[1]);
    // What a killed copy to the same file left is tidied first, and told.
    if (!to.isServer()) {
        RegisterLeftovers leftovers(to.resolvedFile());
        leftovers.tidyUnfinishedCopies();
        if (const QString found = leftovers.report(); !found.isEmpty())
            out.printError(found);
    }
    QString error;
    if (JetSignature::isAccessFile(from.text())) {
        const std::optional<ConversionSummary> converted = JetConversion::run(from.text(), to, &error);
        if (!converted)
            return out.fail(error);
        out.print(converted->text().toUtf8());
        return 0;
    }
    const std::optional<QList<RegisterCopy::TableRows>> copied = RegisterCopy::run(from, to, &error);
    if (!copied)
        return out.fail(error);
    QString report = QStringLiteral("%1 -> %2\n").arg(from.forPeople(), to.forPeople());
    for (const RegisterCopy::TableRows &table : *copied)
        report += QStringLiteral("  %1: %2 rows\n").arg(table.table).arg(table.rows);
    out.print(report.toUtf8());
    return 0;
}
