#include "deadlines/ReportPdf.h"

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "pdf/PdfReportWriter.h"

#include "common/SafeFile.h"
#include "data/RowSetReadWatch.h"

#include <QFileDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>

bool ReportPdf::paint(const Report &report, QPagedPaintDevice &device, QString *error, const std::function<void()> &abort)
{
    if (!report.unreadRows.isEmpty()) {
        if (error)
            *error = report.unreadRows;
        return false;
    }
    device.setPageLayout(pageLayout(report));
    const ReportLayout layout(report, printableTwips(report));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("印刷先を開けませんでした。");
        return false;
    }
    const double scale = device.logicalDpiX() / 1440.0;
    const std::unique_ptr<RowSetReadWatch> watch = report.rows.watch();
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
        // A page whose rows cannot be read ends the job before it is printed with them empty.
        if (watch && watch->failed()) {
            if (error)
                *error = QStringLiteral("%1頁目の行を読み込めないため、印刷を中止しました。\n%2").arg(page + 1).arg(watch->error());
            if (abort)
                abort();
            painter.end();
            return false;
        }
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
    if (!report.unreadRows.isEmpty()) {
        if (error)
            *error = QStringLiteral("「%1」を書けませんでした：%2").arg(path, report.unreadRows);
        return false;
    }
    QString reason;
    bool stopped = false;
    const bool written = SafeFile::writeWith(
        path,
        [&](QFileDevice &file, QString *failure) {
            PdfReportWriter pdf(file, report.title, pageLayout(report));
            const ReportLayout layout(report, printableTwips(report));
            const int rows = report.rows.size();
            const std::unique_ptr<RowSetReadWatch> watch = report.rows.watch();
            for (int page = 0; pdf.isWriting() && layout.hasPage(page); ++page) {
                layout.paintPage(pdf, page);
                // A page whose rows cannot be read ends the file: the old one stays.
                if (watch && watch->failed()) {
                    *failure = QStringLiteral("%1頁目の行を読み込めませんでした。%2").arg(page + 1).arg(watch->error());
                    return false;
                }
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
