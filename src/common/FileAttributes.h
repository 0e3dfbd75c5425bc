#pragma once

#include <QString>

// What a file that takes the place of another (a compacted database, a backup) keeps of it.
class FileAttributes
{
public:
    // Gives file the permissions, owner and group of model, as far as the user may. A change of
    // owner or group that is not permitted is told in *note, and is no failure.
    static bool adopt(const QString &model, const QString &file, QString *note, QString *error);
};
