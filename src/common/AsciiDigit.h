#pragma once

#include <QChar>

// 0 to 9 only: the digits of a statement's numbers and of a receipt's dates, never full-width
// or other scripts' digits, which QChar::isDigit also takes.
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
