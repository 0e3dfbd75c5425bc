#include "search/DocumentPages.h"

#include "pdf/GlyphBlock.h"
#include "pdf/ReportCanvas.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QLineF>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

// 1,440 dots an inch, in dots a metre.
const int kTwipsPerMetre = 56693;
// A pixel of the screen (96 an inch) in twips.
const double kTwipsPerPixel = 15;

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
    const QRectF printable = DocumentPages::pageLayout().paintRect(QPageLayout::Point);
    m_document->setPageSize(QSizeF(printable.width() * 20, printable.height() * 20));
}

DocumentPages::~DocumentPages() = default;

void DocumentPages::paintTableRules(ReportCanvas &canvas, const QTextFrame *frame, const QRectF &band) const
{
    const QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    for (const QTextFrame *child : frame->childFrames()) {
        paintTableRules(canvas, child, band);
        const auto *table = qobject_cast<const QTextTable *>(child);
        if (!table || table->format().border() <= 0)
            continue;
        // Each cell's border is drawn around its padding. Lengths of the format are in pixels
        // of the screen; the layout is in twips.
        const double padding = (table->format().cellPadding() + table->format().border() / 2) * kTwipsPerPixel;
        const auto rectOf = [&](const QTextTableCell &cell) {
            const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
            const QRectF last = layout->blockBoundingRect(cell.lastCursorPosition().block());
            return QRectF(first.topLeft(), QPointF(first.right(), last.bottom()));
        };
        // Cells of a row are as tall as its tallest.
        QList<std::pair<double, double>> rows(table->rows(), {1e300, -1e300});
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const QRectF content = rectOf(cell);
                rows[row].first = std::min(rows[row].first, content.top());
                const int lastRow = row + cell.rowSpan() - 1;
                rows[lastRow].second = std::max(rows[lastRow].second, content.bottom());
            }
        }
        // A row whose cells all go on below ends where it begins.
        for (auto &[rowTop, rowBottom] : rows) {
            if (rowTop < 1e300)
                rowBottom = std::max(rowBottom, rowTop);
        }
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const QRectF content = rectOf(cell);
                const QRectF rule = QRectF(QPointF(content.left(), rows[row].first), QPointF(content.right(), rows[row + cell.rowSpan() - 1].second))
                                        .adjusted(-padding, -padding, padding, padding)
                                        .intersected(band);
                if (!rule.isEmpty())
                    canvas.drawRect(rule.translated(0, -band.top()));
            }
        }
    }
}

int DocumentPages::pageCount() const
{
    return m_document->pageCount();
}

void DocumentPages::paintPage(ReportCanvas &canvas, int page) const
{
    const double height = m_document->pageSize().height();
    const double top = page * height;
    const QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    paintTableRules(canvas, m_document->rootFrame(), QRectF(-1e6, top, 2e6, height));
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
            QList<GlyphBlock::Run> runs;
            for (const QGlyphRun &run : line.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF &p : positions)
                    p += origin;
                runs.append({run.rawFont(), run.glyphIndexes(), positions, {}});
            }
            GlyphBlock::markTwins(block.text().mid(line.textStart(), line.textLength()), runs, 0);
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
            for (const GlyphBlock::Run &run : std::as_const(runs)) {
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

QPageLayout DocumentPages::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}
