#include "records/NextDeadlines.h"

#include "common/JapaneseDate.h"
#include "data/RowSet.h"

namespace {
QString labelOf(const QString &stored)
{
    const auto date = JapaneseDate::parse(stored);
    return date ? JapaneseDate::label(*date) : QString();
}
} // namespace

NextDeadlines::Intermediate NextDeadlines::ofIntermediate(RowSet &rows)
{
    if (rows.count() == 0)
        return {QStringLiteral("中間処理はありません"), QString()};
    rows.sort(QStringLiteral("発生日 Asc"));
    rows.moveLast();
    if (rows.isNull(QStringLiteral("期限日")))
        return {};
    return {labelOf(rows.text(QStringLiteral("期限日"))), rows.text(QStringLiteral("内容"))};
}

NextDeadlines::Annuity NextDeadlines::ofAnnuities(RowSet &rows)
{
    if (rows.count() == 0)
        return {QStringLiteral("未納付です。"), 0};
    rows.sort(QStringLiteral("納付期限日 Asc"));
    rows.moveLast();
    Annuity a;
    a.currentRowKey = rows.value(QStringLiteral("ID")).toLongLong();
    if (!rows.isNull(QStringLiteral("納付期限日")))
        a.dueDate = labelOf(rows.text(QStringLiteral("納付期限日")));
    return a;
}

QString NextDeadlines::intermediateStatement()
{
    return QStringLiteral("select 内容, 発生日, 期限日, 回答, 処理日, 整理番号 FROM 中間処理管理 WHERE 整理番号 = ?");
}

QString NextDeadlines::annuityStatement()
{
    return QStringLiteral("select ID, 納付年分, 納付日, 納付金額, 納付期限日, 整理番号 FROM 年金管理 WHERE 整理番号 = ?");
}
