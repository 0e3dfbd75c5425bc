#pragma once

#include <QList>
#include <QtGlobal>

class QLineF;
class QPointF;
class QRawFont;
class QRectF;

// What a report's pages are painted on: a painter (the preview, a printer's job) or a PDF file
// that Harvelon writes itself. Its units are twips from the top left of the printable area, y
// downwards; every line is thin, as on paper.
class ReportCanvas
{
public:
    // The width of every line, in twips.
    static constexpr double lineTwips = 8;

    virtual ~ReportCanvas() = default;
    // Glyphs of one font, each at its point on the baseline.
    virtual void drawGlyphs(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions) = 0;
    virtual void drawLines(const QLineF *lines, qsizetype count) = 0;
    virtual void drawRect(const QRectF &rect) = 0;
};
