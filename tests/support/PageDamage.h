#pragma once

#include <QString>

// Damages a database file as a failing disk would: whole pages overwritten with zeros.
class PageDamage
{
public:
    // Zeros count pages from firstPage on (page 1 is the file's first); false with a warning
    // when the file cannot be written or is shorter.
    static bool zeroPages(const QString &path, int firstPage, int count);
};
