#pragma once

#include <QDate>
#include <optional>

// The deadline for requesting examination: 3 years from the filing date for applications filed
// on or after 2001/10/1, 7 years before. 29 February becomes 28 February in a common year.
class ExaminationDeadline
{
public:
    // No date only for a filing date near the end of the calendar the system handles.
    static std::optional<QDate> from(const QDate &filingDate);
};
