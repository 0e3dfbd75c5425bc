#pragma once

#include "deadlines/Report.h"

class AnnuityForecast;

// The printed 年金の予定: one line per payment due, then the totals per calendar year and per
// 特許出願人, under the period and the total.
class AnnuityForecastReport
{
public:
    static Report of(const AnnuityForecast &forecast, const QDate &today);
};
