#include "deadlines/ReportPdf.h"

#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"

#include <QPageLayout>

bool ReportPdf::paint(const Report &report, QPagedPaintDevice &device, QString *error, const std::function<void()> &abort)
{
    return ReportLayout(report, printableTwips(report)).paint(device, error, abort);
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
    const ReportLayout layout(report, printableTwips(report));
    const int rows = report.rows.size();
    QString reason;
    const bool written = layout.write(path, report.title, &reason, [&](int pages) {
        const int rowsDone = layout.hasPage(pages) ? layout.firstRowOf(pages) : rows;
        return !progress || progress(pages, rowsDone, rows);
    });
    // A stop is no failure to tell.
    if (!written && error)
        *error = reason.isEmpty() ? QString() : QStringLiteral("「%1」を書けませんでした：%2").arg(path, reason);
    return written;
}
