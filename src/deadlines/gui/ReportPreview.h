#pragma once

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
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
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageImage = nullptr;
    QLabel *m_pageNumber = nullptr;
    QComboBox *m_zoom = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QTimer *m_counting = nullptr;
};
