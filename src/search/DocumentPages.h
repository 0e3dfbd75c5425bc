#pragma once

#include "pdf/PagedDocument.h"

#include <QImage>

#include <memory>

class QRectF;
class QTextDocument;
class QTextFrame;

// A rendered specification document on pages, painted through the canvases of the reports: the
// preview and a printer's job on a painter, the PDF by Harvelon's own writer, whose fonts are
// subsets with maps that give back the drawn text. The document is copied and laid out in twips
// on the printable area of A4 pages.
class DocumentPages : public PagedDocument
{
public:
    explicit DocumentPages(const QTextDocument &document);
    ~DocumentPages() override;

    int pageCount() const;
    bool hasPage(int page) const override { return page >= 0 && page < pageCount(); }
    // Paints a page's lines of text and its drawings, from the printable area's top left.
    void paintPage(ReportCanvas &canvas, int page) const override;

    // A4 upright with margins of 20 mm, which a document printed has always had.
    QPageLayout pageLayout() const override;

private:
    // The rules of the document's tables with a border, within a band of the document.
    void paintTableRules(ReportCanvas &canvas, const QTextFrame *frame, const QRectF &band) const;

    // Lays the copy out at the device's resolution of a twip a pixel.
    QImage m_twipDevice;
    std::unique_ptr<QTextDocument> m_document;
};
