#include "records/ExaminationDeadline.h"

QDate ExaminationDeadline::from(const QDate &filingDate)
{
    const int years = filingDate >= QDate(2001, 10, 1) ? 3 : 7;
    // QDate::addYears keeps the day and falls back to the 28th for 29 February.
    return filingDate.addYears(years);
}
