#pragma once

#include "common/gui/PagePreviewControls.h"
#include "search/DocumentPages.h"

#include <QWidget>

class QTextDocument;

// The print preview of a rendered specification document: one page at a time, page navigation,
// zoom, print on a printer chosen in the system's dialog, and PDF, all painted from the same
// pages.
class SpecificationPreview : public QWidget
{
    Q_OBJECT

public:
    // docket: the application's docket number, for the name of a saved PDF.
    SpecificationPreview(const QTextDocument &document, QString docket, QWidget *parent = nullptr);

    int pageCount() const { return m_pages.pageCount(); }
    int page() const { return m_page; }
    void showPage(int page);
    void savePdf();
    void print();

private:
    void paintShownPage();

    DocumentPages m_pages;
    const QString m_docket;
    int m_page = 0;
    PagePreviewControls m_controls;
};
