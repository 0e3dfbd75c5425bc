#pragma once

#include <QString>

// Captions of the priority rows (beside 優先日 and 先の出願番号) by the form of application.
struct PriorityCaptions
{
    QString dateCaption;
    QString numberCaption;

    static PriorityCaptions forForm(const QString &form);
};
