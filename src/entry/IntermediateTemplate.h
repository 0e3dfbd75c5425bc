#pragma once

#include <QString>
#include <QVariant>

// One row of 中間処理テンプ: a content text and the default period of its deadline. The count is
// kept as the database gives it, because an old database may hold an empty or odd value there.
struct IntermediateTemplate
{
    QString content;
    QString unit;
    QVariant count;
};
