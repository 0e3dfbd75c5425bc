#pragma once

#include <QList>
#include <QVariantMap>

// One application of the sample data with its intermediate-processing and annuity rows, keyed
// by column name and in stored form: dates as ISO text, absent values null.
struct SampleCase
{
    QVariantMap application;
    QList<QVariantMap> intermediate;
    QList<QVariantMap> annuities;
};
