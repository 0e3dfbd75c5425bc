#pragma once

#include <QString>

// Whether a file is a Microsoft Access database (a Jet .mdb, or the later ACE .accdb), told by
// the signature at its start and never by its name: offices name their registers .mdb whatever
// they hold, and Harvelon's own registers are .mdb files too. Reading a few bytes only, this is
// what both programs ask before they open a file as a register of their own.
class JetSignature
{
public:
    static bool isAccessFile(const QString &path);
    // Whether an Access file has a database password set. The password lies in page 0's
    // header, which Jet scrambles with a fixed RC4 key, and Jet 4 masks it further with the
    // file's creation date; the library reads neither. A file that cannot be read has none.
    static bool hasPassword(const QString &path);
};
