#include "deadlines/ReportPdf.h"

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include "common/SafeFile.h"
#include "deadlines/PdfTextLayer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

bool ReportPdf::paint(const Report &report, QPagedPaintDevice &device, QString *error)
{
    device.setPageLayout(pageLayout(report));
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
    for (int page = 0; page < layout.pageCount(); ++page) {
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

bool ReportPdf::write(const Report &report, const QString &path, QString *error)
{
    // Made in memory, its text layer corrected, and only then put in place of the old file,
    // which survives a failure.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Harvelon"));
        writer.setResolution(300);
        if (!paint(report, writer, error))
            return false;
    }
    QByteArray pdf = buffer.data();
    const PdfTextLayer::Twins twins = PdfTextLayer::twinsOf(ReportLayout::fontOf(9), report.printedText());
    QString reason;
    if (!PdfTextLayer::correct(pdf, twins, &reason) || !SafeFile::write(path, pdf, &reason)) {
        if (error)
            *error = QStringLiteral("「%1」を書けませんでした：%2").arg(path, reason);
        return false;
    }
    return true;
}
