#include "cli/RecordJson.h"

#include "importing/ImportedRecord.h"

#include <QJsonArray>

namespace {

QString iconName(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Warning:
        return QStringLiteral("warning");
    case Messages::Icon::Question:
        return QStringLiteral("question");
    case Messages::Icon::Information:
        return QStringLiteral("information");
    case Messages::Icon::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

QJsonObject RecordJson::toJson(const ImportedRecord &record, const QString &error)
{
    QJsonObject fields;
    for (const QString &column : record.filledColumns())
        fields.insert(column, record.field(column));

    QJsonArray messages;
    for (const Messages::Message &message : record.messages()) {
        messages.append(QJsonObject{{QStringLiteral("text"), message.text},
                                    {QStringLiteral("title"), message.title},
                                    {QStringLiteral("icon"), iconName(message.icon)}});
    }

    QJsonObject json{{QStringLiteral("fields"), fields},
                     {QStringLiteral("lawKind"), int(record.lawKind())},
                     {QStringLiteral("messages"), messages}};
    if (!error.isEmpty())
        json.insert(QStringLiteral("error"), error);
    return json;
}
