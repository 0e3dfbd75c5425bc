#pragma once

#include "pdf/ReportCanvas.h"

class QPainter;

// A report canvas on a painter whose units are twips; the painter's state is as it was again
// when the canvas goes.
class PainterCanvas : public ReportCanvas
{
public:
    explicit PainterCanvas(QPainter &painter);
    ~PainterCanvas() override;

    void drawGlyphs(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions) override;
    void drawLines(const QLineF *lines, qsizetype count) override;
    void drawRect(const QRectF &rect) override;
    void drawImage(const QRectF &rect, const QImage &image) override;

private:
    QPainter &m_painter;
};
