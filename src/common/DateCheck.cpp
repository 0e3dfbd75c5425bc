#include "common/DateCheck.h"

#include "common/JapaneseDate.h"

#include <QVariant>

QString DateCheck::firstMalformed(const QList<Box> &boxesInOrder)
{
    for (const Box &box : boxesInOrder) {
        if (!box.text.trimmed().isEmpty() && !JapaneseDate::isDate(box.text))
            return box.column;
    }
    return QString();
}

QVariant DateCheck::storedValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    return text;
}
