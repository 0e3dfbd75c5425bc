#pragma once

#include <QString>

// What the windows do when the database file chosen (連結データベース変更, the choice of the
// first start, the file named in sys.ini) is an Access register: ask whether to convert it,
// propose a new file beside it (MainDB.mdb → MainDB-harvelon.mdb), convert with the progress
// shown and a way to stop, and tell what was done. The old file is only read.
class AccessConversionOffer
{
public:
    // The path of the new register; empty when the user declined, chose no file, stopped the
    // conversion or it failed (each told with a message).
    static QString offer(const QString &accessFile, const QString &title);
};
