#pragma once

#include <QString>
#include <optional>

// The one-line progress of an application and its colour mark, from the texts of its boxes.
class StatusLine
{
public:
    struct Fields
    {
        QString applicationNumber;   // 出願番号
        QString publicationDate;     // 公開日
        QString examinationDate;     // 審査請求日
        QString registrationDate;    // 登録日
        QString finalDisposition;    // 最終処分内容
    };

    struct Result
    {
        QString text;
        // 0xRRGGBB; empty when no rule set a colour (the mark then keeps the one it had)
        std::optional<quint32> mark;
    };

    static Result of(const Fields &fields);
};
