#pragma once

#include <QString>

struct Report;
class QPagedPaintDevice;
class QPageLayout;

// Writes reports on paged devices: a PDF file, or a printer's job. The page orientation is
// the report's own, set on this job alone.
class ReportPdf
{
public:
    static bool write(const Report &report, const QString &path, QString *error);
    // Paints every page on a device that the caller has begun nothing on yet.
    static bool paint(const Report &report, QPagedPaintDevice &device, QString *error);
    // A4 in the report's orientation with margins of 10 mm.
    static QPageLayout pageLayout(const Report &report);
};
