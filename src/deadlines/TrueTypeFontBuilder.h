#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

class QPainterPath;

// Makes a TrueType font program of outlines given one glyph after another: the font that a PDF
// embeds for the glyphs its pages use, numbered as they were added. Any outline (quadratic or
// cubic, as Qt gives either) is written as quadratic contours in whole font units; cubic curves
// are split until their quadratic stand-ins are within half a unit of them. The font has no
// character map and no hinting: a PDF names its glyphs by number and maps them to text itself.
class TrueTypeFontBuilder
{
public:
    // ascent and descent: font units above and below the baseline, both positive.
    TrueTypeFontBuilder(int unitsPerEm, int ascent, int descent);

    // outline: in font units with y downwards, as QRawFont gives it at a pixel size of the
    // units per em; advance in font units.
    void addGlyph(const QPainterPath &outline, int advance);

    // The whole font program.
    QByteArray font() const;
    // The box of all glyphs' points, in font units with y upwards; empty before a glyph has points.
    QRect bounds() const { return m_bounds; }

private:
    struct Glyph
    {
        QByteArray data;
        int advance = 0;
        int xMin = 0;
    };

    QByteArray head() const;
    QByteArray hhea() const;
    QByteArray maxp() const;

    int m_unitsPerEm;
    int m_ascent;
    int m_descent;
    QList<Glyph> m_glyphs;
    QRect m_bounds;
    int m_maxPoints = 0;
    int m_maxContours = 0;
};
