#pragma once

#include <QString>

// How a step that fails ends: the reason goes to *error when the caller asked for it, and the
// step gives false.
inline bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
