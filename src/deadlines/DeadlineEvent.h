#pragma once

#include "deadlines/DeadlineKind.h"

#include <QDate>
#include <QString>

// One deadline as a calendar shows it: what it is, for which application, and when.
struct DeadlineEvent
{
    DeadlineKind kind = DeadlineKind::Examination;
    QString docket;
    QString subject;           // the intermediate entry's 内容, or the annuity's 納付年分
    QDate date;                // the deadline
    QString applicant;
    QString title;
    QString applicationNumber;
    QDate occurred;            // 出願日 of an examination request, 発生日 of an intermediate entry
};
