#include "search/DocumentPages.h"

#include "common/SafeFile.h"
#include "deadlines/PainterCanvas.h"
#include "deadlines/PdfReportWriter.h"
#include "deadlines/ReportCell.h"

#include <QAbstractTextDocumentLayout>
#include <QFileDevice>
#include <QGlyphRun>
#include <QLineF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace {

// 1,440 dots an inch, in dots a metre.
const int kTwipsPerMetre = 56693;

QImage imageOf(const QVariant &resource)
{
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

} // namespace

DocumentPages::DocumentPages(const QTextDocument &document)
    : m_twipDevice(1, 1, QImage::Format_RGB32)
{
    m_twipDevice.setDotsPerMeterX(kTwipsPerMetre);
    m_twipDevice.setDotsPerMeterY(kTwipsPerMetre);
    // The copy asks the document for what it has not loaded itself (the drawings beside it),
    // and keeps them: the pages outlive the window that showed the document.
    m_document.reset(document.clone(const_cast<QTextDocument *>(&document)));
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                m_document->resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()));
        }
    }
    m_document->setParent(nullptr);
    m_document->documentLayout()->setPaintDevice(&m_twipDevice);
    const QRectF printable = pageLayout().paintRect(QPageLayout::Point);
    m_document->setPageSize(QSizeF(printable.width() * 20, printable.height() * 20));
}

DocumentPages::~DocumentPages() = default;

int DocumentPages::pageCount() const
{
    return m_document->pageCount();
}

void DocumentPages::paintPage(ReportCanvas &canvas, int page) const
{
    const double height = m_document->pageSize().height();
    const double top = page * height;
    const QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines || !block.isVisible())
            continue;
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.bottom() < top || bounds.top() >= top + height)
            continue;
        // The lines' places are from the block's layout; the block's place is in the document.
        const QPointF origin = bounds.topLeft() - lines->boundingRect().topLeft() + QPointF(0, -top);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double lineTop = origin.y() + line.y();
            if (lineTop < 0 || lineTop >= height)
                continue;
            QList<ReportCell::Glyphs::Run> runs;
            for (const QGlyphRun &run : line.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF &p : positions)
                    p += origin;
                runs.append({run.rawFont(), run.glyphIndexes(), positions, {}});
            }
            ReportCell::Glyphs::markTwins(block.text().mid(line.textStart(), line.textLength()), runs, 0);
            QList<QLineF> rules;
            for (const QGlyphRun &run : line.glyphRuns()) {
                if (!(run.underline() || run.strikeOut()) || run.positions().isEmpty())
                    continue;
                // An amended passage is underlined: the rule runs under the run's glyphs.
                const QRawFont font = run.rawFont();
                const QPointF first = run.positions().constFirst() + origin;
                const QPointF last = run.positions().constLast() + origin;
                const double end = last.x() + font.advancesForGlyphIndexes({run.glyphIndexes().constLast()}).value(0).x();
                if (run.underline())
                    rules.append(QLineF(first.x(), first.y() + font.underlinePosition(), end, first.y() + font.underlinePosition()));
                if (run.strikeOut())
                    rules.append(QLineF(first.x(), first.y() - font.xHeight() / 2, end, first.y() - font.xHeight() / 2));
            }
            canvas.drawLines(rules.constData(), rules.size());
            for (const ReportCell::Glyphs::Run &run : std::as_const(runs)) {
                if (run.drawnAs.isEmpty())
                    canvas.drawGlyphs(run.font, run.indexes, run.positions);
                else
                    canvas.drawTwins(run.font, run.indexes, run.positions, run.drawnAs);
            }
        }
        // Drawings stand on the baseline of their line, at the size the document gives them.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image = imageOf(m_document->resource(QTextDocument::ImageResource, QUrl(format.name())));
            for (int at = fragment.position(); at < fragment.position() + fragment.length(); ++at) {
                const QTextLine line = lines->lineForTextPosition(at - block.position());
                if (!line.isValid())
                    continue;
                const QSizeF size = layout->handlerForObject(QTextFormat::ImageObject)
                                        ->intrinsicSize(m_document.get(), at, format);
                const double x = origin.x() + line.cursorToX(at - block.position());
                const double baseline = origin.y() + line.y() + line.ascent();
                if (baseline - size.height() >= 0 && baseline - size.height() < height)
                    canvas.drawImage(QRectF(QPointF(x, baseline - size.height()), size), image);
            }
        }
    }
}

bool DocumentPages::write(const QString &path, const QString &title, QString *error) const
{
    return SafeFile::writeWith(
        path,
        [&](QFileDevice &file, QString *failure) {
            PdfReportWriter pdf(file, title, pageLayout());
            for (int page = 0; pdf.isWriting() && page < pageCount(); ++page) {
                paintPage(pdf, page);
                pdf.endPage();
            }
            return pdf.finish(failure);
        },
        error);
}

bool DocumentPages::paint(QPagedPaintDevice &device, QString *error) const
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("印刷先を開けませんでした。");
        return false;
    }
    const double scale = device.logicalDpiX() / 1440.0;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("%1頁目を始められませんでした。").arg(page + 1);
            painter.end();
            return false;
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        PainterCanvas canvas(painter);
        paintPage(canvas, page);
    }
    return painter.end();
}

QPageLayout DocumentPages::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}
