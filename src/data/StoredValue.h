#pragma once

#include <QString>
#include <QVariant>

// What a value that an engine gave is: the file and the server give a column's numbers as
// integers (a count, a key) or doubles, and a text of digits stays a text wherever values are
// compared, sorted or copied; a null and an empty text are both empty.
class StoredValue
{
public:
    static bool isInteger(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    }
    static bool isNumber(const QVariant &value) { return isInteger(value) || value.typeId() == QMetaType::Double; }
    static bool isEmpty(const QVariant &value)
    {
        return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    }
    // The same value, whichever engine gave it: numbers by value, anything else by its text.
    static bool same(const QVariant &a, const QVariant &b)
    {
        if (a.isNull() != b.isNull())
            return false;
        if (isNumber(a) && isNumber(b))
            return a.toDouble() == b.toDouble();
        return a.toString() == b.toString();
    }
};
