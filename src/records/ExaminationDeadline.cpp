#include "records/ExaminationDeadline.h"

#include "entry/AddPeriod.h"

std::optional<QDate> ExaminationDeadline::from(const QDate &filingDate)
{
    const int years = filingDate >= QDate(2001, 10, 1) ? 3 : 7;
    return Add_period(filingDate, years, QStringLiteral("年"));
}
