// The conversion of an Access register against its bare floor. The mature register (32,767
// applications, 524,289 rows) is converted with harvelon-cli copy into a new file, and the same
// tables are read out with mdb-export and loaded into a new SQLite file with sqlite3 .import.
// Both run as processes of their own; each figure is the best of a few runs. The peak memory
// of the conversion is its process's maximum resident set, which must stay well below the
// size of the file if rows are streamed. Last, the converted register is checked against the
// manifest: each table's SHA-256 in the manifest's canonical form.
//
// usage: conversion_bench HARVELON-CLI REGISTER.mdb MANIFEST.json [RUNS]

#include "BenchTiming.h"
#include "data/OwnConnection.h"
#include "files/SqlName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

void run(const QString &program, const QStringList &arguments, const QString &outputFile = QString())
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    else
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool ended = process.waitForFinished(-1);
    Timing::require(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, program,
                    QString::fromUtf8(process.readAllStandardError()));
}

// The manifest's canonical text of a value: \N, decimal integers, texts with \\ \t \n \r
// escaped, dates yyyy-MM-dd.
QByteArray canonical(const QVariant &value)
{
    if (value.isNull())
        return QByteArrayLiteral("\\N");
    QByteArray text = value.toString().toUtf8();
    text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return text;
}

// Each table of the converted register against the manifest's SHA-256 of it.
bool matchesManifest(const QString &path, const QJsonObject &manifest)
{
    OwnConnection connection(QStringLiteral("bench-converted"));
    QString error;
    Timing::require(connection.openFile(path, true, &error), path, error);
    bool all = true;
    for (const QJsonValue &t : manifest.value(QStringLiteral("tables")).toArray()) {
        const QJsonObject table = t.toObject();
        const QString name = table.value(QStringLiteral("name")).toString();
        QStringList columns;
        for (const QJsonValue &c : table.value(QStringLiteral("columns")).toArray())
            columns.append(SqlName::quoted(c.toObject().value(QStringLiteral("name")).toString()));
        const QString order = table.value(QStringLiteral("hashOrder")).toString();
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        Timing::require(query.exec(QStringLiteral("SELECT %1 FROM %2%3")
                                       .arg(columns.join(QStringLiteral(", ")), SqlName::quoted(name),
                                            order == QStringLiteral("sorted-lines") ? QString() : QStringLiteral(" ORDER BY ") + SqlName::quoted(order))),
                        name, query.lastError().text());
        QList<QByteArray> lines;
        while (query.next()) {
            QByteArray line;
            for (int i = 0; i < columns.size(); ++i) {
                if (i > 0)
                    line += '\t';
                line += canonical(query.value(i));
            }
            lines.append(line + '\n');
        }
        if (order == QStringLiteral("sorted-lines"))
            std::sort(lines.begin(), lines.end());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QByteArray &line : lines)
            hash.addData(line);
        const bool same = hash.result().toHex() == table.value(QStringLiteral("sha256")).toString().toLatin1();
        std::printf("  %s: %lld rows, SHA-256 %s\n", qPrintable(name), qlonglong(lines.size()), same ? "as in the manifest" : "DIFFERS from the manifest");
        all = all && same;
    }
    return all;
}

long peakChildMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: conversion_bench HARVELON-CLI REGISTER.mdb MANIFEST.json [RUNS]\n");
        return 2;
    }
    const QString cli = args[1];
    const QString source = args[2];
    QFile manifestFile(args[3]);
    if (!manifestFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[3]));
        return 2;
    }
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    const int runs = args.size() > 4 ? std::max(1, args[4].toInt()) : 3;
    qint64 rows = 0;
    QStringList tables;
    for (const QJsonValue &t : manifest.value(QStringLiteral("tables")).toArray()) {
        tables.append(t.toObject().value(QStringLiteral("name")).toString());
        rows += t.toObject().value(QStringLiteral("rowCount")).toVariant().toLongLong();
    }
    QTemporaryDir scratch;
    try {
        Timing ours{1e9, 1e9};
        QString converted;
        for (int i = 0; i < runs; ++i) {
            converted = scratch.filePath(QStringLiteral("converted-%1.mdb").arg(i));
            ours = Timing::fastest(ours, Timing::of([&] { run(cli, {QStringLiteral("copy"), source, converted}); }, Timing::Cpu::Process));
        }
        // Only the conversions have ended so far: the peak is theirs.
        const long peak = peakChildMegabytes();

        Timing bare{1e9, 1e9};
        for (int i = 0; i < runs; ++i) {
            const QString loaded = scratch.filePath(QStringLiteral("bare-%1.db").arg(i));
            bare = Timing::fastest(bare, Timing::of([&] {
                QStringList commands;
                for (const QString &table : tables) {
                    const QString csv = scratch.filePath(table + QStringLiteral(".csv"));
                    run(QStringLiteral("mdb-export"), {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"), source, table}, csv);
                    commands.append(QStringLiteral(".import --csv '%1' '%2'").arg(csv, table));
                }
                const QString script = scratch.filePath(QStringLiteral("import.sql"));
                QFile file(script);
                Timing::require(file.open(QIODevice::WriteOnly) && file.write(commands.join(u'\n').toUtf8() + '\n') > 0, script, file.errorString());
                file.close();
                run(QStringLiteral("sqlite3"), {loaded, QStringLiteral(".read '%1'").arg(script)});
            }));
        }
        const double ratio = ours.wall / bare.wall;
        std::printf("Access register %s: %lld rows, %lld MB\n", qPrintable(QFileInfo(source).fileName()), qlonglong(rows),
                    qlonglong(QFileInfo(source).size() / (1024 * 1024)));
        std::printf("  mdb-export + sqlite3 .import (floor): %.2f s wall, %.0f rows/s\n", bare.wall, double(rows) / bare.wall);
        std::printf("  harvelon-cli copy (checked, one transaction): %.2f s wall, %.0f rows/s\n", ours.wall, double(rows) / ours.wall);
        std::printf("  ratio %.2f (target at most 2): %s\n", ratio, qPrintable(Timing::verdict(ratio <= 2.0)));
        std::printf("  peak memory of the conversion: %ld MB\n", peak);
        const bool same = matchesManifest(converted, manifest);
        std::printf("converted register %s the manifest\n", same ? "equals" : "DIFFERS from");
        return same ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "conversion_bench: %s\n", e.what());
        return 1;
    }
}
