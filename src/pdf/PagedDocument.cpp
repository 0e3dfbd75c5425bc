/*
 * Runs the page loop for both outputs of a document: write sends the pages through a
 * PdfReportWriter into a file, and paint sends them through a PainterCanvas onto a paged device.
 * Both ask unreadable first, then begin one pass, and after painting a page ask that pass whether
 * it can be kept before going on to the next.
 */
#include "pdf/PagedDocument.h"

#include "common/Failure.h"
#include "common/SafeFile.h"
#include "pdf/PainterCanvas.h"
#include "pdf/PdfReportWriter.h"

#include <QFileDevice>
#include <QPagedPaintDevice>
#include <QPainter>

bool PagedDocument::write(const QString &path, const QString &title, QString *error, const Progress &progress) const
{
    const QString unread = unreadable();
    if (!unread.isEmpty())
        return fail(error, unread);
    // The pages go to the file beside the target as they are painted; only a whole file takes
    // the place of the old one, which survives a failure or a stop.
    bool stopped = false;
    QString reason;
    const bool written = SafeFile::writeWith(
        path,
        [&](QFileDevice &file, QString *failure) {
            PdfReportWriter pdf(file, title, pageLayout());
            const std::unique_ptr<Pass> pass = beginPass();
            for (int page = 0; pdf.isWriting() && hasPage(page); ++page) {
                paintPage(pdf, page);
                const QString broken = pass ? pass->failure(page) : QString();
                if (!broken.isEmpty())
                    return fail(failure, broken);
                // The page joins the file only after the pass has accepted it; progress then gets
                // a count, so 1 after page 0.
                pdf.endPage();
                if (progress && !progress(page + 1)) {
                    stopped = true;
                    return false;
                }
            }
            return pdf.finish(failure);
        },
        &reason);
    if (!written && error)
        *error = stopped ? QString() : reason;
    return written;
}

bool PagedDocument::paint(QPagedPaintDevice &device, QString *error, const std::function<void()> &abort) const
{
    const QString unread = unreadable();
    if (!unread.isEmpty())
        return fail(error, unread);
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return fail(error, QStringLiteral("印刷先を開けませんでした。"));
    // Pages are laid out in twips, 1440 to the inch: at 600 dots an inch the scale is 600 / 1440,
    // and 1440 twips cover 600 dots.
    const double scale = device.logicalDpiX() / 1440.0;
    const std::unique_ptr<Pass> pass = beginPass();
    for (int page = 0; hasPage(page); ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return fail(error, QStringLiteral("%1頁目を始められませんでした。").arg(page + 1));
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        {
            // The canvas goes at the end of this block, so the painter's state is restored before
            // the next page or painter.end().
            PainterCanvas canvas(painter);
            paintPage(canvas, page);
        }
        // A page that cannot be kept ends the job before it is printed.
        const QString broken = pass ? pass->failure(page) : QString();
        if (!broken.isEmpty()) {
            if (abort)
                abort();
            painter.end();
            return fail(error, QStringLiteral("%1\n印刷を中止しました。").arg(broken));
        }
    }
    return painter.end();
}
