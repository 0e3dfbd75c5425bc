#pragma once

#include "law/LegalDeadline.h"

#include <QDate>
#include <QString>
#include <optional>

// The last day for requesting examination of a patent application. An application filed on or
// after 2001-10-01 has three years from its filing date, one filed before seven. A divisional or
// converted application (分類 分割 or 変更) counts from the filing date of its original
// application, which the register keeps in 優先日; when that period ends earlier than 30 days
// after the division, the request may still be made within those 30 days. The day is then moved
// off the days the patent office is closed.
class ExaminationRequestDeadline
{
public:
    enum class Rule {
        ThreeYearsFromFiling,
        SevenYearsFromFiling,
        ThreeYearsFromOriginal,
        SevenYearsFromOriginal,
        ThirtyDaysFromDivision,
    };

    // An application filed on a day; no deadline near the end of the calendar the system handles.
    static std::optional<ExaminationRequestDeadline> forApplication(const QDate &filed);
    // A divisional or converted application filed on a day, its original filed on another.
    static std::optional<ExaminationRequestDeadline> forDivisional(const QDate &filed, const QDate &originalFiled);
    // Whether an application of this form (the 分類 column) counts from its original.
    static bool countsFromOriginal(const QString &form);
    // An application of a form filed on a day, by the rule its form takes: from originalFiled
    // where the form counts from the original (none when that day is not known), else from filed.
    static std::optional<ExaminationRequestDeadline> forForm(const QString &form, const QDate &filed,
                                                             const QDate &originalFiled);

    Rule rule() const { return rule_; }
    QDate counted() const { return deadline_.counted(); }
    QDate legal() const { return deadline_.legal(); }
    // The rule in the words a clerk reads beside the button, e.g. 「原出願の出願日から3年」.
    QString ruleText() const;
    // Why the day was moved; empty when the counted day is open.
    QString closedNote() const { return deadline_.note(); }

private:
    ExaminationRequestDeadline(Rule rule, const QDate &counted) : rule_(rule), deadline_(counted) {}

    Rule rule_;
    LegalDeadline deadline_;
};
