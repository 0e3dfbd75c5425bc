#include "deadlines/ReportPdf.h"

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include <QFile>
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
    QPdfWriter writer(path);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Harvelon"));
    writer.setResolution(300);
    if (!paint(report, writer, error))
        return false;
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("「%1」を書けませんでした。").arg(path);
        return false;
    }
    return true;
}
