#pragma once

#include <QJsonObject>
#include <QString>

class ImportedRecord;

// The JSON form of an imported record that the command-line companion prints.
class RecordJson
{
public:
    // {"fields": {column: text}, "lawKind": n, "messages": [{"text", "title", "icon"}]},
    // plus "error" when reading stopped at a failure.
    static QJsonObject toJson(const ImportedRecord &record, const QString &error = QString());
};
