#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli fees: the official fee of each year of a payment (for a trademark, of each
// 10-year payment or 5-year half) on the schedule in force on a day, and the total.
class FeesCommand
{
public:
    // arguments: what follows "fees". 0 done, 1 a date that is none or that no schedule covers,
    // 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
