#pragma once

#include <QString>

class RowSet;

// The next-deadline displays of the two sub-lists. Each sorts its list by date and makes the
// latest row current (rows without a date come first).
class NextDeadlines
{
public:
    struct Intermediate
    {
        QString deadline; // Label16
        QString content;  // Label20
    };
    struct Annuity
    {
        QString dueDate;  // Label17
        qint64 currentRowKey = 0;
    };

    static Intermediate ofIntermediate(RowSet &rows);
    static Annuity ofAnnuities(RowSet &rows);

    // The docket-number lookups of the two sub-lists, with the docket as a bound parameter.
    static QString intermediateStatement();
    static QString annuityStatement();
};
