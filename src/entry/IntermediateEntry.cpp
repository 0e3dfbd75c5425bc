#include "entry/IntermediateEntry.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "common/DateCheck.h"

QString IntermediateEntry::firstMalformedDate() const
{
    return DateCheck::firstMalformed({{QStringLiteral("処理日"), done},
                                      {QStringLiteral("期限日"), deadline},
                                      {QStringLiteral("発生日"), occurred}});
}

bool IntermediateEntry::store(QString *error) const
{
    // A row set on no rows: the new row goes through the same conversions as every other write.
    auto rows = RowSet::open(Connection::name,
                             {QStringLiteral("select 整理番号, 内容, 発生日, 期限日, 回答, 処理日 FROM 中間処理管理 WHERE 1 = 0"),
                              Schema::intermediate},
                             error);
    if (!rows)
        return false;
    if (!rows->addNew(error))
        return false;
    rows->setValue(QStringLiteral("整理番号"), docket);
    rows->setValue(QStringLiteral("内容"), content);
    rows->setValue(QStringLiteral("発生日"), DateCheck::storedValue(occurred));
    rows->setValue(QStringLiteral("期限日"), DateCheck::storedValue(deadline));
    rows->setValue(QStringLiteral("回答"), reply);
    rows->setValue(QStringLiteral("処理日"), DateCheck::storedValue(done));
    return rows->update(error);
}
