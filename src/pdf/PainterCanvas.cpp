/*
 * Passes a report's drawing calls on to a QPainter, with a thin black pen and no fill set for as
 * long as the canvas lives.
 */
#include "pdf/PainterCanvas.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>

PainterCanvas::PainterCanvas(QPainter &painter)
    : m_painter(painter)
{
    // Paired with the restore in the destructor: a save made on the painter meanwhile must be
    // undone before the canvas goes.
    m_painter.save();
    QPen thin(Qt::black);
    thin.setWidthF(lineTwips);
    m_painter.setPen(thin);
    m_painter.setBrush(Qt::NoBrush);
}

PainterCanvas::~PainterCanvas()
{
    m_painter.restore();
}

void PainterCanvas::drawGlyphs(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions)
{
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // The positions already hold the place on the page, hence the zero origin.
    m_painter.drawGlyphRun(QPointF(), run);
}

void PainterCanvas::drawLines(const QLineF *lines, qsizetype count)
{
    m_painter.drawLines(lines, int(count));
}

void PainterCanvas::drawRect(const QRectF &rect)
{
    m_painter.drawRect(rect);
}

void PainterCanvas::drawImage(const QRectF &rect, const QImage &image)
{
    m_painter.drawImage(rect, image);
}
