#pragma once

#include "SampleCaseMaker.h"

#include <QString>

// A working database full of believable applications, for measuring and trying the program
// on a register of realistic size. The same count always gives the same database.
class SampleDatabase
{
public:
    // Writes a new database at path (which must not exist yet) holding the applications
    // 出願ID 1..count with their intermediate-processing and annuity rows.
    static bool create(const QString &path, int count, QString *error,
                       SampleCaseMaker::Profile profile = SampleCaseMaker::Profile::Today);

    // The sample database of count applications of the profile in the temporary folder, made
    // once and reused by later runs. Empty, with *error, when it cannot be made.
    static QString cached(int count, SampleCaseMaker::Profile profile, QString *error);
    // The number of applications in the file, or -1 when it cannot be read.
    static int applicationCount(const QString &path);
};
