#include "support/CsvReadBack.h"

#include <QJsonDocument>
#include <QProcess>

QJsonArray CsvReadBack::lines(const QByteArray &csv)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv, io, json, sys\n"
                                                       "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                                       "print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))")});
    if (!python.waitForStarted())
        return {};
    python.write(csv);
    python.closeWriteChannel();
    if (!python.waitForFinished() || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}
