#pragma once

#include "entry/AnnuityContext.h"
#include "law/AnnuityPlan.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What the law says of the payment being recorded in 年金納付記録追加: which years it covers, its
// legal deadline, its official fee on the day of payment (or today), the end of the late payment
// and its doubled amount, and the deadline of the next payment. The years already paid are the
// sum of 納付年分 of the application's rows with a 納付日, the row being recorded left out.
class AnnuityAssistant
{
public:
    // The right and its payments as the register holds them.
    struct Right
    {
        LawKind law = LawKind::Patent;
        bool foreign = false; // 四法 beginning 外国: not charged by the patent office
        RightFacts facts;
        QDate examinationRequested;
        QList<PaidAnnuity> paid;
    };

    // What the dialog's boxes hold.
    struct Entry
    {
        QString years;     // 納付年分; blank: the usual next payment
        QString claims;    // 請求項数 (a trademark's number of classes)
        QString paidOn;    // 納付日; blank: not paid yet, priced as of today
        QString storedDue; // 納付期限日 as the row holds it
    };

    struct Advice
    {
        bool charged = false;   // a payment the law takes; otherwise told says why not
        DuePayment payment;
        std::optional<qint64> fee;     // the official fee, without surcharge
        bool late = false;             // paid (or, unpaid, today) after the deadline
        bool pastLatePayment = false;  // after the late payment too
        std::optional<qint64> amount;  // what is paid: the fee, or twice it when late
        LegalDeadline nextDue{QDate()};
        QStringList told;              // the lines the dialog shows
    };

    // The right of the application in context, with its rows other than the one being
    // recorded (currentRowKey, when the dialog edits it). None, with *error, when the rows
    // cannot be read.
    static std::optional<Right> read(const QString &connectionName, const AnnuityContext &context, qint32 editedRowKey,
                                     QString *error);
    static Advice advise(const Right &right, const Entry &entry, QDate today);
};
