#pragma once

#include <QByteArray>
#include <QStringList>

class CliOutput;

// harvelon-cli annuities: the annuities and trademark renewals that fall due in a period for
// every right still in force, with their official fees, the total and the totals per calendar
// year and per 特許出願人, as text, CSV or JSON.
class AnnuitiesCommand
{
public:
    // arguments: what follows "annuities". 0 done, 1 the database or the period could not be
    // used, 2 a usage error.
    static int run(const QStringList &arguments, CliOutput &out);
    static QByteArray usage();
};
