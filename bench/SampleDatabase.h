#pragma once

#include <QString>

// A working database full of believable applications, for measuring and trying the program
// on a register of realistic size. The same count always gives the same database.
class SampleDatabase
{
public:
    // Writes a new database at path (which must not exist yet) holding the applications
    // 出願ID 1..count with their intermediate-processing and annuity rows.
    static bool create(const QString &path, int count, QString *error);
};
