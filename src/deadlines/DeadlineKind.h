#pragma once

#include <QString>

#include <array>

// The three kinds of deadline that the deadline lists watch, in the order they are searched:
// the examination request of an application, its intermediate processing and its annuities.
enum class DeadlineKind { Examination, Intermediate, Annuity };

// What a kind of deadline is in the tables and the texts its queries are made of. Every text
// is constant: the lists and the simple reports rely on these exact columns.
struct DeadlineKindInfo
{
    QString dateColumn;    // the deadline
    QString doneColumn;    // done when it holds a date
    // The deadline's own row: the application for its examination request, the intermediate
    // entry or the annuity row. One deadline is one row of a list, and ties of a list's date
    // are in the order of its application and then of this key.
    QString entryKey;
    // The columns by which identical entries of one docket are one deadline (the first of them
    // in the order of their keys), the done column among them: each application's examination
    // request is its own.
    QString sameEntry;
    // Which of the joined tables hold the kind's own columns.
    bool intermediateTable;
    bool annuityTable;
    QString listList;      // select list of the list; the reports print its last columns
    QString doneCondition; // appended to a query for the done ones only
    QString openCondition; // appended for the open ones only
    QString title;         // panel title
    QString doneCaption;   // captions of the done/open choice
    QString openCaption;

    static const DeadlineKindInfo &of(DeadlineKind kind);
    static const std::array<DeadlineKind, 3> &all();
};
