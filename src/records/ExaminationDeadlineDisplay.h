#pragma once

#include <QString>

// What the record window shows when the clerk asks for the 審査請求期限日 of the application in
// the boxes: the legal day and the rule it was counted by, or why none can be counted. A
// divisional or converted application counts from its original's filing date, kept in 優先日.
struct ExaminationDeadlineDisplay
{
    QString deadline;     // the legal day as written in the 審査請求期限日 box
    QString rule;         // 「計算の根拠: 」 and the rule, with the closed-day note when the day moved
    QString refusal;      // empty when a day was counted
    QString refusalTitle; // the title of the refusal's warning

    bool counted() const { return refusal.isEmpty(); }

    static ExaminationDeadlineDisplay of(const QString &filing, const QString &form, const QString &originalFiling);
};
