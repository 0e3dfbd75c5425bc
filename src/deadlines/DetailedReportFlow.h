#pragma once

#include "deadlines/Report.h"
#include "search/FieldSearch.h"

#include <QDate>
#include <QString>
#include <optional>

class Selection;

// The detailed deadline report, from the wizard's choice to the report: the applicant step when
// one was chosen, the deadline step, then the report over what they found. The windows show the
// stage that is due and say how its dialog closed; the flow decides what comes next. A flow that
// ends without a report leaves no narrowing of its own behind: an empty deadline step is taken
// back with the applicant step before it.
class DetailedReportFlow
{
public:
    DetailedReportFlow(Selection &selection, FieldSearch &search);

    // Why no report can be made now (a narrowing or a deadline list is in effect); empty when
    // one can.
    QString refusal() const;

    // The wizard's O.K.; the report names no applicant unless its applicant step finds one.
    void begin(const ReportFlow::Choice &choice);
    // The step whose dialog is due; None once the flow is over, with or without a report.
    ReportFlow::Stage stage() const { return m_search.reportFlow().stage; }
    // The dialog of the due step closed: accepted by 抽出 after its step ran, or cancelled or
    // closed by its close box, which ends the flow.
    void stepClosed(bool accepted);

    // The deadline step found applications: the report is due, in the user's order when asked.
    bool reportDue() const { return m_reportDue; }
    bool sortRequested() const { return m_search.reportFlow().sortRequested; }
    // The due report over the selection, sorted by the deadline unless the user sorted it. The
    // flow's settings end with it; the kept texts stay. None, with the user told, when the
    // selection cannot be read.
    std::optional<Report> report(const QDate &today);

private:
    void end();

    Selection &m_selection;
    FieldSearch &m_search;
    bool m_applicantStep = false;
    bool m_reportDue = false;
};
