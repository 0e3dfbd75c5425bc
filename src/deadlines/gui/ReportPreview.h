#pragma once

#include "common/gui/PagePreviewControls.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include <QWidget>

class QTimer;

// The preview of a report: one page at a time (the other pages are painted only when shown),
// page navigation, zoom, print on a printer chosen in the system's dialog, and PDF.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(Report report, QWidget *parent = nullptr);

    int pageCount() const { return m_layout.pageCount(); }
    int page() const { return m_page; }
    void showPage(int page);
    void savePdf();
    void print();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void paintShownPage();
    void showPageNumber();
    void countSomePages();

    Report m_report;
    ReportLayout m_layout;
    int m_page = 0;
    PagePreviewControls m_controls;
    QTimer *m_counting = nullptr;
};
