#pragma once

#include <QList>
#include <QString>

// The store check of the record windows and entry dialogs: their date boxes are checked in a fixed order, and only
// the first box whose text names no date is reported, so the user mends one box at a time.
class DateCheck
{
public:
    struct Box
    {
        QString column;
        QString text;
    };

    // The column of the first box that is neither blank nor a date; empty when all are fine.
    static QString firstMalformed(const QList<Box> &boxesInOrder);

    // What a date box stores: nothing for a blank box, else the text (stored in ISO form).
    static QVariant storedValue(const QString &text);
};
