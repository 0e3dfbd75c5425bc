#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli read: reads filing documents into one new record exactly as the import commands
// of Harvelon would, and prints that record as JSON. The paths are taken as one drop onto the
// main window: a folder as a dropped folder (its last receipt, then its last specification
// document, with the window's warnings when one of them is missing); a file as if picked in an
// open-file dialog. Nothing is written to any database.
class ReadCommand
{
public:
    // arguments: what follows "read". Returns the exit status: 0 when every document was read,
    // 1 when one could not be or was refused (the record read so far is still printed), 2 a
    // usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
