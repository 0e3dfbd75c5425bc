#pragma once

#include "files/RegisterLocation.h"
#include "jet/ConversionSummary.h"

#include <QString>

#include <functional>
#include <optional>

// Converts an Access (Jet) register into a new Harvelon register: an SQLite file that does not
// exist yet, or an empty server database. Every row of the five tables comes over with its
// values as the old file holds them; 年金管理 keeps its ID; keys and versions are given as a new
// register gives them. A column or table the register does not declare is carried along
// unchanged; a declared one the old file lacks (an older version's register) is made empty.
// A value the register cannot hold is refused with its table, row and column, and nothing is
// written. It all happens in one transaction of the target, committed only after every
// table's row count and checksum (RowDigest) have been compared between what was read and what
// the target holds; a file is written beside its name and given it when complete. The old
// file is only read.
class JetConversion
{
public:
    // Called now and then with the rows done and the rows the old file says it holds; false
    // stops the conversion, which then leaves nothing.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // from: the Access file; to: a new file or a server's empty database. nullopt with the
    // reason (Japanese) in *error; *stopped tells a stop by progress from a failure.
    static std::optional<ConversionSummary> run(const QString &from, const RegisterLocation &to, QString *error, const Progress &progress = {},
                                                bool *stopped = nullptr);

    // Where the windows propose to put the conversion of an Access file: beside it, its name
    // with "-harvelon" before the extension (MainDB.mdb → MainDB-harvelon.mdb).
    static QString proposedTarget(const QString &accessFile);
};
