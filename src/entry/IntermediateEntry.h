#pragma once

#include <QString>

// One new row of 中間処理管理 as the entry dialog gathers it, and its store.
class IntermediateEntry
{
public:
    QString docket;   // 整理番号
    QString content;  // 内容
    QString occurred; // 発生日
    QString deadline; // 期限日
    QString reply;    // 回答
    QString done;     // 処理日

    // The column of the first date that is neither blank nor a date, checked in the order
    // 処理日, 期限日, 発生日; empty when all are fine.
    QString firstMalformedDate() const;

    // Adds the row; blank dates store nothing. On a refusal *error says why and nothing is
    // stored.
    bool store(QString *error) const;
};
