#pragma once

#include <QString>

// A table or column name as a statement writes it: between double quotes, with every double
// quote inside doubled, so that any name stays one identifier.
struct SqlName
{
    static QString quoted(const QString &name)
    {
        QString doubled = name;
        doubled.replace(u'"', QStringLiteral("\"\""));
        return u'"' + doubled + u'"';
    }
};
