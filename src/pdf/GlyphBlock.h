#pragma once

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

class ReportCanvas;
class QRectF;

// A text's glyphs laid out once, to be painted in any number of places: a long report repeats
// most of its values, and laying a text out costs far more than painting its glyphs.
struct GlyphBlock
{
    // Glyphs of one font, placed from the top left of the text's block, aligned in its width;
    // kept apart rather than as glyph runs, whose parts are read only by copy.
    struct Run
    {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
        // Empty, or for each glyph the character it draws where its glyph names another
        // (〜 drawn with the glyph that names ～), 0 elsewhere.
        QList<char32_t> drawnAs;
    };
    QList<Run> runs;
    double height = 0;
    // Where the block's top left goes inside cell, aligned vertically as asked.
    QPointF origin(const QRectF &cell, Qt::Alignment align) const;
    void paint(ReportCanvas &canvas, const QRectF &cell, Qt::Alignment align) const;
    // Marks the glyphs of a line's runs (from the first given) that draw another character
    // than their glyph names, the line's text being given.
    static void markTwins(const QString &text, QList<Run> &runs, qsizetype firstRun);
};
