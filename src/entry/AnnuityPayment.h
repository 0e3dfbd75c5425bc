#pragma once

#include "entry/AnnuityContext.h"

#include <QString>

#include <memory>

class RowSet;

// The payment of an application's current annuity row (or of its first row, when it has none)
// together with the next row of the chain.
class AnnuityPayment
{
public:
    struct Fields
    {
        QString docket;      // 整理番号 of the row being paid
        QString kind;        // 年金種別 of the row being paid
        QString years;       // 納付年分
        QString claims;      // 請求項数
        QString dueDate;     // 納付期限日
        QString paidDate;    // 納付日
        QString amount;      // 納付金額
        QString nextDueDate; // 次回納付期限日: the due date of the next row, if any

        // The first date that is neither blank nor a date, in the order 納付期限日, 納付日,
        // 次回納付期限日 (the name of its box without "txt"); empty when all are fine.
        QString firstMalformedDate() const;
    };

    // The next-due label that the main window shows for an application without annuity rows.
    static const QString noAnnuityText;

    ~AnnuityPayment();

    // Opens the current row of the application (by its key) or, when the application has none
    // or the row has gone meanwhile, a new row of the application. None, with *error, when the
    // table cannot be read.
    static std::unique_ptr<AnnuityPayment> open(const AnnuityContext &context, QString *error);

    // What the boxes show on opening: the row's values, with the application's number of claims.
    const Fields &opening() const { return m_opening; }

    // Stores the row being paid and, when a next due date is given, a new row of the
    // application due then, both in one transaction: on a refusal neither is stored, *error says
    // why and the payment may be stored again. After a successful store the payment is done.
    bool store(const Fields &fields, QString *error);

    // The last store met another desk's change of the row being paid and stored nothing: the
    // message says what was met and what the dialog does (it keeps every box as typed, and the
    // next store writes them over the other desk's values, or as a new row when the row is
    // gone); the details list every box, for the user to copy.
    bool metOtherDesk() const { return !m_conflictMessage.isEmpty(); }
    const QString &conflictMessage() const { return m_conflictMessage; }
    const QString &conflictDetails() const { return m_conflictDetails; }

private:
    AnnuityPayment(const AnnuityContext &context, std::unique_ptr<RowSet> rows);

    AnnuityContext m_context;
    std::unique_ptr<RowSet> m_rows;
    bool m_editsExistingRow = false;
    Fields m_opening;
    QString m_conflictMessage;
    QString m_conflictDetails;
};
