#pragma once

#include <QString>

// The substring test of the document readers and the full-text search: exact and
// case-sensitive. Returns the 1-based position of the first occurrence of needle in haystack
// at or after the 1-based position start, or 0 when there is none.
int Text_found(const QString &haystack, const QString &needle, int start = 1);
