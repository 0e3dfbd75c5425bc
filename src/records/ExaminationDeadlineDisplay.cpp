#include "records/ExaminationDeadlineDisplay.h"

#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "law/ExaminationRequestDeadline.h"

#include <optional>

namespace {

ExaminationDeadlineDisplay refused(const QString &text, const QString &title = Messages::applicationTitle())
{
    ExaminationDeadlineDisplay display;
    display.refusal = text;
    display.refusalTitle = title;
    return display;
}

} // namespace

ExaminationDeadlineDisplay ExaminationDeadlineDisplay::of(const QString &filing, const QString &form,
                                                          const QString &originalFiling)
{
    const auto date = JapaneseDate::parse(filing);
    if (!date)
        return refused(filing.isEmpty() ? QStringLiteral("出願日が入力されていないため計算できません。")
                                        : QStringLiteral("出願日「%1」は日付ではないため計算できません。").arg(filing));
    const QDate original = JapaneseDate::parse(originalFiling).value_or(QDate());
    if (ExaminationRequestDeadline::countsFromOriginal(form) && !original.isValid())
        return refused(
            QStringLiteral("%1出願の審査請求期限日は原出願の出願日から数えます。優先日に原出願の出願日を入力してください。").arg(form),
            QStringLiteral("計算できません"));
    const auto deadline = ExaminationRequestDeadline::forForm(form, *date, original);
    if (!deadline)
        return refused(QStringLiteral("出願日「%1」からは期限日を計算できません。").arg(filing));
    ExaminationDeadlineDisplay display;
    display.deadline = JapaneseDate::written(deadline->legal());
    display.rule = QStringLiteral("計算の根拠: ") + deadline->ruleText();
    if (!deadline->closedNote().isEmpty())
        display.rule += QStringLiteral("。") + deadline->closedNote();
    return display;
}
