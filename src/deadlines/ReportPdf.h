#pragma once

#include <QSizeF>
#include <QString>

#include <functional>

struct Report;
class QPagedPaintDevice;
class QPageLayout;

// Writes reports on paged devices: a PDF file, or a printer's job, each through the report's
// pages laid out afresh (ReportLayout, a document of pages). The page orientation is the
// report's own, set on this job alone.
class ReportPdf
{
public:
    // Told after each page written: the pages written, and the rows on them of all the rows;
    // false stops the writing.
    using Progress = std::function<bool(int pages, int rowsDone, int rows)>;
    // Writes the report as a PDF file in place of any file at path, which stays as it was unless
    // the new one is written whole: false with the reason in *error, or with *error empty when
    // progress stopped it.
    static bool write(const Report &report, const QString &path, QString *error, const Progress &progress = {});
    // Paints every page on a device that the caller has begun nothing on yet. A page whose rows
    // cannot be read stops the painting: abort (a printer's) is called before the job ends, and
    // false is returned with the reason.
    static bool paint(const Report &report, QPagedPaintDevice &device, QString *error, const std::function<void()> &abort = {});
    // A4 in the report's orientation with margins of 10 mm.
    static QPageLayout pageLayout(const Report &report);
    // The printable area of the report's pages, in twips: what its layout fills.
    static QSizeF printableTwips(const Report &report);
};
