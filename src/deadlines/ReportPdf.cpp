#include "deadlines/ReportPdf.h"

#include "deadlines/PdfReportWriter.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include "common/SafeFile.h"

#include <QFileDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>

bool ReportPdf::paint(const Report &report, QPagedPaintDevice &device, QString *error)
{
    device.setPageLayout(pageLayout(report));
    const ReportLayout layout(report, printableTwips(report));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("印刷先を開けませんでした。");
        return false;
    }
    const double scale = device.logicalDpiX() / 1440.0;
    for (int page = 0; layout.hasPage(page); ++page) {
        if (page > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("%1頁目を始められませんでした。").arg(page + 1);
            painter.end();
            return false;
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        layout.paintPage(painter, page);
    }
    return painter.end();
}

QPageLayout ReportPdf::pageLayout(const Report &report)
{
    return QPageLayout(QPageSize(QPageSize::A4), report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QSizeF ReportPdf::printableTwips(const Report &report)
{
    const QRectF printable = pageLayout(report).paintRect(QPageLayout::Point);
    return QSizeF(printable.width() * 20, printable.height() * 20);
}

bool ReportPdf::write(const Report &report, const QString &path, QString *error, const Progress &progress)
{
    // The pages go to the file beside the target as they are painted; only a whole file takes
    // the place of the old one, which survives a failure or a stop.
    QString reason;
    bool stopped = false;
    const bool written = SafeFile::writeWith(
        path,
        [&](QFileDevice &file, QString *failure) {
            PdfReportWriter pdf(file, report.title, pageLayout(report));
            const ReportLayout layout(report, printableTwips(report));
            const int rows = report.rows.size();
            for (int page = 0; pdf.isWriting() && layout.hasPage(page); ++page) {
                layout.paintPage(pdf, page);
                pdf.endPage();
                const int rowsDone = layout.hasPage(page + 1) ? layout.firstRowOf(page + 1) : rows;
                if (progress && !progress(page + 1, rowsDone, rows)) {
                    stopped = true;
                    return false;
                }
            }
            return pdf.finish(failure);
        },
        &reason);
    if (!written && error)
        *error = stopped ? QString() : QStringLiteral("「%1」を書けませんでした：%2").arg(path, reason);
    return written;
}
