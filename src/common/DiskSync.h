#pragma once

#include <QString>

// Asks the system to put a file's bytes, or a folder's list of names (after a rename in it), on
// the disk before going on, so that what a later step relies on survives a power cut.
class DiskSync
{
public:
    static bool file(const QString &path, QString *error);
    static bool folder(const QString &path, QString *error);
};
