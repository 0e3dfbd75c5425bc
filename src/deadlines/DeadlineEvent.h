#pragma once

#include "deadlines/DeadlineKind.h"

#include <QDate>
#include <QString>

// One deadline as a calendar shows it: what it is, for which application, and when.
struct DeadlineEvent
{
    DeadlineKind kind = DeadlineKind::Examination;
    // Which deadline it is, the same from one export to the next: the database it comes from
    // and the deadline's own row there (the application's for an examination request, else
    // the intermediate entry's or the annuity row's).
    QString database;
    qint64 row = 0;
    bool done = false;         // requested, handled or paid
    QString docket;
    QString subject;           // the intermediate entry's 内容, or the annuity's 納付年分
    QDate date;                // the deadline
    QString applicant;
    QString title;
    QString applicationNumber; // of the application; of every application of the docket for a sub-row
    QDate occurred;            // 出願日 of an examination request, 発生日 of an intermediate entry
};
