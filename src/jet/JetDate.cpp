#include "jet/JetDate.h"

#include <cmath>

QDateTime JetDate::fromDays(double days)
{
    double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}
