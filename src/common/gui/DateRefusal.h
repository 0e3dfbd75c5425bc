#pragma once

class QLineEdit;

// The store commands' answer to a date box whose text names no date: the message, then the
// box is emptied and gets the focus, its tab brought forward, so the user types the date again.
class DateRefusal
{
public:
    static void refuse(QLineEdit *box);
};
