#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli report: the simple report of one deadline list over all applications, written
// as a PDF file.
class ReportCommand
{
public:
    // arguments: what follows "report". Returns the exit status: 0 written, 1 the database,
    // the period or the file could not be used (the old file stays), 2 a usage error.
    // Needs a QGuiApplication: reports paint with fonts.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
