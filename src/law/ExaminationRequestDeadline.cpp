#include "law/ExaminationRequestDeadline.h"

#include "common/AddPeriod.h"

namespace {

// The amendment of 2001 shortened the period for applications filed from this day on.
const QDate shorterPeriodFrom(2001, 10, 1);
const int daysAfterDivision = 30;

int yearsFor(const QDate &filed)
{
    return filed >= shorterPeriodFrom ? 3 : 7;
}

} // namespace

std::optional<ExaminationRequestDeadline> ExaminationRequestDeadline::forApplication(const QDate &filed)
{
    const int years = yearsFor(filed);
    const auto counted = Add_period(filed, years, QStringLiteral("年"));
    if (!counted)
        return std::nullopt;
    return ExaminationRequestDeadline(years == 3 ? Rule::ThreeYearsFromFiling : Rule::SevenYearsFromFiling, *counted);
}

std::optional<ExaminationRequestDeadline> ExaminationRequestDeadline::forDivisional(const QDate &filed,
                                                                                  const QDate &originalFiled)
{
    const int years = yearsFor(originalFiled);
    const auto fromOriginal = Add_period(originalFiled, years, QStringLiteral("年"));
    const auto afterDivision = Add_period(filed, daysAfterDivision, QStringLiteral("日"));
    if (!fromOriginal || !afterDivision)
        return std::nullopt;
    // Moving off closed days keeps the order of two days, so the later counted day is also the
    // later legal one.
    if (*afterDivision > *fromOriginal)
        return ExaminationRequestDeadline(Rule::ThirtyDaysFromDivision, *afterDivision);
    return ExaminationRequestDeadline(years == 3 ? Rule::ThreeYearsFromOriginal : Rule::SevenYearsFromOriginal,
                                      *fromOriginal);
}

bool ExaminationRequestDeadline::countsFromOriginal(const QString &form)
{
    return form == QStringLiteral("分割") || form == QStringLiteral("変更");
}

std::optional<ExaminationRequestDeadline> ExaminationRequestDeadline::forForm(const QString &form, const QDate &filed,
                                                                              const QDate &originalFiled)
{
    if (!countsFromOriginal(form))
        return forApplication(filed);
    // Counting from the divisional's own filing date would give a later day than the law.
    if (!originalFiled.isValid())
        return std::nullopt;
    return forDivisional(filed, originalFiled);
}

QString ExaminationRequestDeadline::ruleText() const
{
    switch (rule_) {
    case Rule::ThreeYearsFromFiling:
        return QStringLiteral("出願日から3年");
    case Rule::SevenYearsFromFiling:
        return QStringLiteral("出願日から7年（2001年9月30日以前の出願）");
    case Rule::ThreeYearsFromOriginal:
        return QStringLiteral("原出願の出願日から3年");
    case Rule::SevenYearsFromOriginal:
        return QStringLiteral("原出願の出願日から7年（2001年9月30日以前の原出願）");
    case Rule::ThirtyDaysFromDivision:
        return QStringLiteral("分割・変更の日（出願日）から30日");
    }
    return {};
}
