#pragma once

#include <QStringView>
#include <QVariant>
#include <QVector>

#include <optional>

// A value read with a row's keys, held in sixteen bytes where it can be: a row set holds one for
// each key column of every row of its open, hundreds of thousands of them. A null, an integer, a
// text in the form dates are held in (dddd-dd-dd) or a text of one to eight ASCII characters (a
// year of an annuity, held as text) is kept in the cell; any other value is kept in a list
// beside the cells. value() gives back exactly the value the reader gave.
struct KeyCell
{
    enum class Kind : quint8 { Invalid, NullText, LongLong, Int, FixedFormText, ShortText, Other };

    Kind kind = Kind::Invalid;
    // The number; the digits of a fixed-form text; the characters of a short text, the first in
    // the lowest byte; where another value is in the list beside.
    qint64 payload = 0;

    static KeyCell of(const QVariant &value, QVector<QVariant> *others);
    static KeyCell fixedFormText(qint64 digits) { return {Kind::FixedFormText, digits}; }
    // A text's cell when it is held in one (fixed form or short), from its UTF-8 bytes.
    static std::optional<KeyCell> ofText(const char *text, qsizetype size);
    QVariant value(const QVector<QVariant> &others) const;

    // The digits of a text of the form dddd-dd-dd as one number, which orders such texts as
    // their characters do; none for any other text.
    static std::optional<qint64> fixedFormDigits(QStringView text);
    static std::optional<qint64> fixedFormDigits(const char *text, qsizetype size);
};

Q_DECLARE_TYPEINFO(KeyCell, Q_PRIMITIVE_TYPE);
