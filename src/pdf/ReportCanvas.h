#pragma once

#include <QList>
#include <QtGlobal>

class QImage;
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
    // A picture (a drawing of a document) scaled into rect.
    virtual void drawImage(const QRectF &rect, const QImage &image) = 0;
    // Glyphs of which some draw another character than the one their glyph names (GlyphNames):
    // drawnAs holds, for each glyph, that character, or 0 where the glyph's name is right. A
    // painter has no text to give back.
    virtual void drawTwins(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions,
                           const QList<char32_t> &drawnAs)
    {
        Q_UNUSED(drawnAs);
        drawGlyphs(font, glyphs, positions);
    }
};
