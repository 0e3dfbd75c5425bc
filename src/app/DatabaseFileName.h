#pragma once

#include "files/RegisterLocation.h"

#include <QString>
#include <QStringList>
#include <optional>

// The name of a register in the connected-database caption and in messages. For a file: the
// part of the path after its last folder separator, where only a separator at the third
// character or later counts. For a server's database: what RegisterLocation::forPeople shows.
class DatabaseFileName
{
public:
    // No name (nullopt) when a file's path is too short to hold such a separator.
    static std::optional<QString> of(const RegisterLocation &location);
    static QString caption(const QString &fileName);
    // The filter list of every picker of a database file.
    static QStringList databaseFilters();
};
