/*
 * Applies one extraction step to the shared selection, then decides from the match count and the
 * report flow's stage what to tell the user and whether to undo the step. Texts for the report are
 * stored in the flow along the way. Whatever selection remains is sorted and set to its first row.
 */
#include "search/FieldSearch.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/RowSet.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"

FieldSearch::FieldSearch(Selection &selection)
    : m_selection(selection)
{
}

FieldSearch::Outcome FieldSearch::run(const ExtractionStep &step)
{
    Messages &messages = UiServices::messages();
    // Stored before narrowing, so the period text changes even when the step then finds nothing or
    // does not open.
    if (step.isDateStep() && step.problem() == ExtractionStep::Problem::None)
        m_flow.periodText = step.keptText();
    QString error;
    m_last = Outcome::Failed;
    const bool annuityRows = m_flow.stage != ReportFlow::Stage::None && m_flow.kind == ReportFlow::Kind::Annuity;
    // A step with a problem short-circuits here: narrow is not called, error stays empty and only
    // the general message appears.
    if (step.problem() != ExtractionStep::Problem::None
        || !m_selection.narrow(step.condition(), step.description(), &error, annuityRows)) {
        if (!error.isEmpty())
            qWarning("%s", qUtf8Printable(error));
        messages.warn(QStringLiteral("不測のエラーです。"));
        return m_last;
    }
    // Condition and count are read before stepBack can change the history, so the message still
    // names the step that found nothing.
    const QString condition = m_selection.history().condition();
    const int found = m_selection.matchCount();
    m_last = found == 0 ? Outcome::Empty : Outcome::Found;
    if (m_flow.stage == ReportFlow::Stage::ApplicantStep) {
        // The applicant step of a report is silent; an empty result stays for the deadline step.
        m_flow.applicantText = step.keptText();
    } else if (found == 0) {
        messages.warn(condition + QStringLiteral(" はありませんでした。"), QStringLiteral("検索結果"));
        stepBack();
    } else {
        messages.inform(condition + QStringLiteral(" は%1件ありました").arg(found), QStringLiteral("検索結果"));
        if (!step.isDateStep())
            m_flow.applicantText = step.keptText();
    }
    // The new selection, or the one the empty step went back to.
    if (RowSet *rows = m_selection.rows()) {
        rows->sort(QStringLiteral("出願ID"));
        rows->moveFirst();
    }
    return m_last;
}

void FieldSearch::stepBack()
{
    QString error;
    if (!m_selection.stepBack(&error))
        UiServices::messages().warn(Selection::unopenedStepMessage(error));
}
