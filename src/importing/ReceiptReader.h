#pragma once

#include <QString>

class ImportedRecord;

// Reads a filing receipt (受領書) into the record being added: the filing date into 出願日 and
// the application number into 出願番号, nothing else. A receipt is tabular when its last
// field with "項番" also holds "提出日" (a table header whose next field is the data row),
// otherwise itemised.
class ReceiptReader
{
public:
    // Reads the receipt at path. Returns false with *error set when the receipt cannot be read
    // or its date cannot be converted; what was filled before stays in record.
    static bool Extraction_from_jyuryo(const QString &path, ImportedRecord &record, QString *error);

    // The same for a receipt already decoded.
    static bool readText(const QString &text, ImportedRecord &record, QString *error);
};
