#include "cli/ReadCommand.h"

#include "cli/CliOutput.h"
#include "cli/RecordJson.h"
#include "importing/DocumentBatchReader.h"
#include "importing/ImportedRecord.h"
#include "law/LawKind.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {

const char kUsage[] =
    "usage: harvelon-cli read PATH...\n"
    "  Reads the filing documents (files, or folders of .htm documents, taken as the main\n"
    "  window takes a dropped folder) into one new record and prints it as JSON: the filled\n"
    "  columns, the law kind and the messages.\n";

} // namespace

QByteArray ReadCommand::usage()
{
    return kUsage;
}

int ReadCommand::run(const QStringList &arguments, CliOutput &out)
{
    if (arguments.isEmpty())
        return out.usage(QStringLiteral("no document given"), kUsage);
    // The documents' links are full paths, as the import commands store them.
    QStringList paths;
    for (const QString &path : arguments)
        paths.append(QFileInfo(path).absoluteFilePath());

    // A new record's law box is empty, and the window derives its law kind from that.
    ImportedRecord record(lawKindOf(QString()));
    DocumentBatchReader reader;
    QString error;
    const bool read = reader.readPaths(paths, record, &error);
    out.print(QJsonDocument(RecordJson::toJson(record, read ? QString() : error)).toJson());
    if (!read)
        return out.fail(error);
    return 0;
}
