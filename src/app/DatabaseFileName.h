#pragma once

#include <QString>
#include <optional>

// The file name shown in the connected-database caption: the part of the path after its last
// folder separator, where only a separator at the third character or later counts. No name
// (nullopt) when the path is too short to hold such a separator.
class DatabaseFileName
{
public:
    static std::optional<QString> of(const QString &path);
    static QString caption(const QString &fileName);
};
