// harvelon-cli read PATH...
// harvelon-cli deadlines ... (see DeadlinesCommand)
// harvelon-cli compact [--backup] [PATH] (see CompactCommand)
// harvelon-cli find KEYWORD [--db PATH] (see FindCommand)
//
// Reads filing documents into one new record exactly as the import commands of Harvelon
// would, and prints that record as JSON. The paths are taken as one drop onto the main
// window: a folder as a dropped folder (its last receipt, then its last specification
// document, with the window's warnings when one of them is missing); a file as if picked in
// an open-file dialog. Nothing is written to any database.
//
// Without arguments the usage is printed. Exit status: 0 when every document was read, 1 when one could not be or was refused (the
// record read so far is still printed), 2 for a usage error.

#include "CompactCommand.h"
#include "DeadlinesCommand.h"
#include "FindCommand.h"
#include "CliExit.h"
#include "QuietRuntimeFolder.h"
#include "RecordJson.h"

#include "data/Schema.h"
#include "importing/DocumentBatchReader.h"
#include "importing/ImportedRecord.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kUnreadableDocument = 1;
constexpr int kUsageError = CliExit::usageError;

const char kUsage[] =
    "usage: harvelon-cli read PATH...\n"
    "  Reads the filing documents (files, or folders of .htm documents, taken as the main\n"
    "  window takes a dropped folder) into one new record and prints it as JSON: the filled\n"
    "  columns, the law kind and the messages.\n";

void printError(const QString &text)
{
    CliExit::printError(text);
}


void printUsage(std::FILE *to)
{
    std::fputs(kUsage, to);
    std::fputs(DeadlinesCommand::usage(), to);
    std::fputs(CompactCommand::usage(), to);
    std::fputs(FindCommand::usage(), to);
}

int readDocuments(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        printError(QStringLiteral("no document given"));
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    // The documents' links are full paths, as the import commands store them.
    QStringList paths;
    for (const QString &path : arguments)
        paths.append(QFileInfo(path).absoluteFilePath());

    // A new record's law box is empty, and the window derives its law kind from that.
    ImportedRecord record(Schema::lawKind(QString()));
    DocumentBatchReader reader;
    QString error;
    const bool read = reader.readPaths(paths, record, &error);
    const QByteArray json = QJsonDocument(RecordJson::toJson(record, read ? QString() : error)).toJson();
    CliExit::print(json);
    if (!read) {
        printError(error);
        return kUnreadableDocument;
    }
    return 0;
}

int run(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        printUsage(stderr);
        return kUsageError;
    }
    const QString &command = arguments.first();
    if (arguments.size() == 1 && (command == "--help" || command == "-h")) {
        printUsage(stdout);
        return 0;
    }
    if (command == QStringLiteral("deadlines"))
        return DeadlinesCommand::run(arguments.mid(1));
    if (command == QStringLiteral("compact"))
        return CompactCommand::run(arguments.mid(1));
    if (command == QStringLiteral("find"))
        return FindCommand::run(arguments.mid(1));
    if (command == QStringLiteral("read"))
        return readDocuments(arguments.mid(1));
    printError(QStringLiteral("unknown command '%1'").arg(command));
    printUsage(stderr);
    return kUsageError;
}

} // namespace

int main(int argc, char *argv[])
{
    QuietRuntimeFolder::prepare();
    // Reports are painted with fonts, which takes the GUI layer; a server has no display.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return CliExit::finish(DeadlinesCommand::runReport(application.arguments().mid(2)));
    }
    QCoreApplication application(argc, argv);
    return CliExit::finish(run(application.arguments().mid(1)));
}
