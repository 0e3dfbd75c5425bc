#pragma once

#include "files/RegisterLocation.h"

#include <QString>
#include <QStringList>

#include <optional>

// The compaction of a register on a server: the server reclaims space and renews its planner's
// statistics by itself (VACUUM (ANALYZE)), table by table; no file is copied and no lock file is
// made, for the server keeps its desks apart on its own.
class ServerCompaction
{
public:
    // The register's tables, each vacuumed and analysed; nullopt with the reason in *error when
    // the server's database holds no register or the role may not vacuum one of its tables.
    static std::optional<QStringList> run(const RegisterLocation &server, QString *error);
};
