#include "app/gui/SearchCommands.h"

#include "common/Clock.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "deadlines/Report.h"
#include "deadlines/gui/ReportPreview.h"
#include "deadlines/gui/frmReportW.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"
#include "search/gui/Dialogfind.h"
#include "search/gui/frmExtraction.h"
#include "search/gui/frmMeipre.h"
#include "search/gui/frmSort.h"

#include <QWidget>

SearchCommands::SearchCommands(Selection &selection, QString keywordHistory, Window window)
    : m_selection(selection)
    , m_keywordHistory(std::move(keywordHistory))
    , m_window(std::move(window))
    , m_fieldSearch(selection)
    , m_detailedReport(selection, m_fieldSearch)
{
}

void SearchCommands::searchSpecifications()
{
    // The search runs over the selection as it is: a released deadline list leaves it as it was.
    if (!m_window.releaseDeadlineList() || !m_window.leaveRecord())
        return;
    Dialogfind dialog(m_selection, m_keywordHistory, m_keywords, m_window.widget);
    dialog.exec();
    // A new selection, or the one searched (shown from its first application when nothing was
    // found, in number order after an interruption).
    m_window.showCurrent();
}

void SearchCommands::openExtraction()
{
    if (!m_window.leaveRecord())
        return;
    const bool deadlineListUp = m_selection.deadlineListActive();
    if (!m_window.releaseDeadlineList())
        return;
    // A search narrows all applications once the deadline list is given up.
    if (deadlineListUp)
        m_window.showAll();
    frmExtraction dialog(m_selection, m_fieldSearch.reportFlow(), m_window.widget);
    QObject::connect(&dialog, &frmExtraction::stepRequested, &dialog, [this](const ExtractionStep &step) { runExtractionStep(step); });
    dialog.exec();
    m_window.showCounts();
}

void SearchCommands::runExtractionStep(const ExtractionStep &step)
{
    m_fieldSearch.run(step);
    m_window.showCurrent();
}

void SearchCommands::openPreview()
{
    auto *preview = m_window.widget->findChild<frmMeipre *>(QString(), Qt::FindDirectChildrenOnly);
    // A closed window waits for its deletion; the next opening starts afresh.
    if (!preview || !preview->isVisible()) {
        preview = new frmMeipre(m_keywordHistory, m_keywords, [this] {
            return frmMeipre::Application{m_window.boxText(QStringLiteral("出願ID")), m_window.boxText(QStringLiteral("整理番号")),
                                          m_window.boxText(QStringLiteral("リンク先"))};
        }, m_window.widget);
        preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
    preview->showBrowser();
}

void SearchCommands::openDetailedReport()
{
    const QString refusal = m_detailedReport.refusal();
    if (!refusal.isEmpty()) {
        UiServices::messages().plain(refusal, QStringLiteral("レポート作成エラー"));
        return;
    }
    if (!m_window.leaveRecord())
        return;
    {
        frmReportW wizard(m_window.widget);
        if (wizard.exec() != QDialog::Accepted)
            return;
        m_detailedReport.begin(wizard.choice());
    }
    while (m_detailedReport.stage() != ReportFlow::Stage::None) {
        frmExtraction dialog(m_selection, m_fieldSearch.reportFlow(), m_window.widget);
        QObject::connect(&dialog, &frmExtraction::stepRequested, &dialog, [this](const ExtractionStep &step) { runExtractionStep(step); });
        m_detailedReport.stepClosed(dialog.exec() == QDialog::Accepted);
    }
    if (m_detailedReport.reportDue())
        Deadline_report();
    m_window.showCounts();
}

void SearchCommands::Deadline_report()
{
    if (m_detailedReport.sortRequested() && m_selection.rows()) {
        frmSort dialog(m_selection, m_window.widget, frmSort::Purpose::Report);
        dialog.exec();
    }
    std::optional<Report> report = m_detailedReport.report(UiServices::clock().today());
    if (!report)
        return;
    auto *preview = new ReportPreview(std::move(*report), m_window.widget);
    // The report's narrowing ends with its preview.
    QObject::connect(preview, &ReportPreview::closed, m_window.widget, [this] {
        m_window.widget->show();
        m_window.widget->raise();
        m_window.showAll();
    });
    preview->show();
    m_window.showCurrent();
}

void SearchCommands::openSort()
{
    if (!m_window.leaveRecord())
        return;
    frmSort dialog(m_selection, m_window.widget);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_window.showSorted();
}
