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
};
