#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class ReportCanvas;

// A document of pages as the program puts it on paper (a report, a specification): its pages,
// each painted on its own onto a canvas, and the one way it is written as a PDF file and the one
// way it is printed. A page painted from what could not be read is never kept: the file stays
// as it was, the printer's job is aborted.
class PagedDocument
{
public:
    // One pass over the pages (a file written, a job printed), which watches what the pages are
    // painted from.
    class Pass
    {
    public:
        virtual ~Pass() = default;
        // Why the page just painted cannot be kept, in the document's words; empty when it can.
        virtual QString failure(int page) const = 0;
    };
    // Told after each page written: the pages written; false stops the writing.
    using Progress = std::function<bool(int pages)>;

    virtual ~PagedDocument() = default;

    // The paper, its orientation and margins; the canvas's origin is its printable area's corner.
    virtual QPageLayout pageLayout() const = 0;
    // Whether the document has the page (counted from 0); a long one may lay its pages out only
    // as they are asked for.
    virtual bool hasPage(int page) const = 0;
    // Paints a page that exists, in twips from the printable area's top left.
    virtual void paintPage(ReportCanvas &canvas, int page) const = 0;
    // Why none of its pages can be painted; empty when they can.
    virtual QString unreadable() const { return {}; }
    // Begins a pass; none where the pages cannot fail.
    virtual std::unique_ptr<Pass> beginPass() const { return nullptr; }

    // Writes every page as a PDF file in place of any file at path, which stays as it was unless
    // the new one is written whole: false with the reason in *error, or with *error empty when
    // progress stopped it.
    bool write(const QString &path, const QString &title, QString *error, const Progress &progress = {}) const;
    // Paints every page on a device that the caller has begun nothing on yet, in the document's
    // page layout. A page that cannot be kept stops the painting: abort (a printer's) is called
    // before the job ends, and false is returned with the reason.
    bool paint(QPagedPaintDevice &device, QString *error, const std::function<void()> &abort = {}) const;
};
