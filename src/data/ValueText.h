#pragma once

#include <QString>
#include <QVariant>

// How a stored value shows in a box or a grid cell: dates in the converted form yyyy/mm/dd,
// everything else as its text.
class ValueText
{
public:
    static QString display(const QString &column, const QVariant &value);
};
