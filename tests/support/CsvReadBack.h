#pragma once

#include <QByteArray>
#include <QJsonArray>

// A CSV file read back by Python's csv module, an independent reader of the format: its lines,
// each an array of its cells; empty when python3 cannot read it.
class CsvReadBack
{
public:
    static QJsonArray lines(const QByteArray &csv);
};
