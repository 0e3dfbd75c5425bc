#pragma once

#include <QString>

// What the annuity entry takes from the application shown in the main window when it opens.
struct AnnuityContext
{
    QString docket;       // 整理番号 of the application
    QString lawText;      // its 四法 text; the first two characters are the annuity kind
    QString claims;       // its 請求項数, copied into the row being paid
    qint32 currentRowKey = 0; // ID of the annuity row with the latest due date, 0 when none
    QString nextDueText;  // the main window's next-due label; "未納付です。" when there is no row
    // What the annuity assistant needs of the right, as the boxes show it.
    QString registration = {};       // 登録日
    QString filing = {};             // 出願日
    QString form = {};               // 分類
    QString originalFiling = {};     // 優先日
    QString finalDisposition = {};   // 最終処分日
    QString examinationRequest = {}; // 審査請求日
};
