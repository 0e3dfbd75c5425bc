#include "deadlines/ReportPdf.h"

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include "common/SafeFile.h"
#include "deadlines/PdfTextLayer.h"
#include "deadlines/TailHoldingDevice.h"

#include <QFileDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Paints every page, each laid out as it comes; beforeEnd runs when the last page is painted,
// before the device is told that the job is done.
bool paintPages(const Report &report, QPagedPaintDevice &device, const std::function<void(const ReportLayout &)> &beforeEnd,
                QString *error)
{
    device.setPageLayout(ReportPdf::pageLayout(report));
    const QRectF printable = device.pageLayout().paintRect(QPageLayout::Point);
    // Points to twips: 20 twips a point.
    const ReportLayout layout(report, QSizeF(printable.width() * 20, printable.height() * 20));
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
    if (beforeEnd)
        beforeEnd(layout);
    return painter.end();
}

} // namespace

bool ReportPdf::paint(const Report &report, QPagedPaintDevice &device, QString *error)
{
    return paintPages(report, device, {}, error);
}

QPageLayout ReportPdf::pageLayout(const Report &report)
{
    return QPageLayout(QPageSize(QPageSize::A4), report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

bool ReportPdf::write(const Report &report, const QString &path, QString *error)
{
    // The pages go to the file beside the target as they are painted; the writer's fonts, their
    // text maps and its cross-reference table come last and are held back, corrected, and
    // written after them. Only then does the file take the place of the old one, which survives
    // a failure.
    QString reason;
    bool paintFailed = false;
    const bool written = SafeFile::writeWith(
        path,
        [&](QFileDevice &file, QString *failure) {
            TailHoldingDevice out(file);
            QString drawn;
            bool painted = false;
            {
                QPdfWriter writer(&out);
                writer.setTitle(report.title);
                writer.setCreator(QStringLiteral("Harvelon"));
                writer.setResolution(300);
                painted = paintPages(
                    report, writer,
                    [&](const ReportLayout &layout) {
                        drawn = layout.drawnCharacters();
                        out.hold();
                    },
                    failure);
            }
            if (out.failed()) {
                *failure = out.failure();
                return false;
            }
            paintFailed = !painted;
            if (!painted)
                return false;
            const PdfTextLayer::Twins twins = PdfTextLayer::twinsOf(ReportLayout::fontOf(9), drawn);
            return PdfTextLayer::correctTail(out.held(), out.heldAt(), twins, failure)
                   && SafeFile::put(file, out.held().constData(), out.held().size(), failure);
        },
        &reason);
    // A page that could not be painted says so itself, as it does on a printer.
    if (!written && error)
        *error = paintFailed ? reason : QStringLiteral("「%1」を書けませんでした：%2").arg(path, reason);
    return written;
}
