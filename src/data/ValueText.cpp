/*
 * Text in a date column that JapaneseDate cannot parse is shown as stored, and a null value shows
 * as empty text.
 */
#include "data/ValueText.h"

#include "common/JapaneseDate.h"
#include "data/Schema.h"

QString ValueText::display(const QString &column, const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    if (Schema::isDateColumn(column)) {
        if (const auto date = JapaneseDate::parse(text))
            return JapaneseDate::converted(*date);
    }
    return text;
}
