#pragma once

#include <QStringView>

// How the program compares texts: as the database compares its text columns (declared
// COLLATE NOCASE), so that a search, a join, a lookup and an in-memory sort agree. ASCII letters
// are compared without regard to case; every other character by its code point. Full-width
// letters and kana keep their case and width, as the database keeps them.
class TextOrder
{
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(QStringView a, QStringView b);
    static bool equal(QStringView a, QStringView b) { return compare(a, b) == 0; }
};
