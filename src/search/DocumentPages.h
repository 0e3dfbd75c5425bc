#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QRectF;
class QTextDocument;
class QTextFrame;
class ReportCanvas;

// A rendered specification document on pages, painted through the canvases of the reports: the
// preview and a printer's job on a painter, the PDF by Harvelon's own writer, whose fonts are
// subsets with maps that give back the drawn text. The document is copied and laid out in twips
// on the printable area of A4 pages.
class DocumentPages
{
public:
    explicit DocumentPages(const QTextDocument &document);
    ~DocumentPages();

    int pageCount() const;
    // Paints a page's lines of text and its drawings, from the printable area's top left.
    void paintPage(ReportCanvas &canvas, int page) const;

    // Writes every page as a PDF file in place of any file at path, which stays as it was unless
    // the new one is written whole: false with the reason.
    bool write(const QString &path, const QString &title, QString *error) const;
    // Paints every page on a device that the caller has begun nothing on yet.
    bool paint(QPagedPaintDevice &device, QString *error) const;

    // A4 upright with margins of 20 mm, which a document printed has always had.
    static QPageLayout pageLayout();

private:
    // The rules of the document's tables with a border, within a band of the document.
    void paintTableRules(ReportCanvas &canvas, const QTextFrame *frame, const QRectF &band) const;

    // Lays the copy out at the device's resolution of a twip a pixel.
    QImage m_twipDevice;
    std::unique_ptr<QTextDocument> m_document;
};
