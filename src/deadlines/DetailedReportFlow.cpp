#include "deadlines/DetailedReportFlow.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/RowSet.h"
#include "records/Selection.h"

DetailedReportFlow::DetailedReportFlow(Selection &selection, FieldSearch &search)
    : m_selection(selection)
    , m_search(search)
{
}

QString DetailedReportFlow::refusal() const
{
    if (m_selection.history().level() > 0 || m_selection.deadlineListActive())
        return QStringLiteral("絞り込み検索中は、この詳細レポートの作成はできません。全対象に変更してから実行して下さい。");
    return QString();
}

void DetailedReportFlow::begin(const ReportFlow::Choice &choice)
{
    ReportFlow &flow = m_search.reportFlow();
    flow.start(choice);
    flow.applicantText.clear();
    m_applicantStep = choice.applicantStep;
    m_reportDue = false;
}

void DetailedReportFlow::stepClosed(bool accepted)
{
    ReportFlow &flow = m_search.reportFlow();
    if (flow.stage == ReportFlow::Stage::None)
        return;
    const FieldSearch::Outcome outcome = m_search.lastOutcome();
    if (!accepted || outcome == FieldSearch::Outcome::Failed) {
        end();
        return;
    }
    if (flow.stage == ReportFlow::Stage::ApplicantStep) {
        flow.stage = ReportFlow::Stage::DeadlineStep;
        return;
    }
    if (outcome == FieldSearch::Outcome::Empty) {
        // The empty deadline step went back already; the applicant step goes with it.
        if (m_applicantStep)
            m_search.stepBack();
        end();
        return;
    }
    flow.stage = ReportFlow::Stage::None;
    m_reportDue = true;
}

std::optional<Report> DetailedReportFlow::report(const QDate &today)
{
    if (!m_reportDue)
        return std::nullopt;
    const ReportFlow flow = m_search.reportFlow();
    end();
    RowSet *rows = m_selection.rows();
    if (!rows) {
        UiServices::messages().warn(QStringLiteral("レポートの対象を読み込めないため、レポートを作成できません。"));
        return std::nullopt;
    }
    const bool annuity = flow.kind == ReportFlow::Kind::Annuity;
    if (!flow.sortRequested)
        rows->sort(annuity ? QStringLiteral("納付期限日") : QStringLiteral("審査請求期限日"));
    rows->moveFirst();
    // The preview stays open beside the main window, where the selection may change.
    QString error;
    std::shared_ptr<RowSet> reported = rows->snapshot(&error);
    if (!reported) {
        UiServices::messages().warn(QStringLiteral("レポートの対象を読み込めないため、レポートを作成できません。\n") + error);
        return std::nullopt;
    }
    // Its values are read as its pages are shown; a failure then is told once they are drawn.
    QObject::connect(reported.get(), &RowSet::readFailed, reported.get(), [](const QString &failure) { UiServices::messages().warn(failure); },
                     Qt::QueuedConnection);
    if (annuity)
        return Report::detailedAnnuity(reported,
                                       flow.excludeDone ? QStringLiteral("（納付済みの案件を除く）")
                                                        : QStringLiteral("（納付済みの案件を含む）"),
                                       m_selection.history().condition(), today);
    return Report::detailedExamination(reported, QStringLiteral("[ %1　様]").arg(flow.applicantText),
                                       QStringLiteral("審査請求期限日： ") + flow.periodText, today);
}

void DetailedReportFlow::end()
{
    m_search.reportFlow().cancel();
    m_reportDue = false;
}
