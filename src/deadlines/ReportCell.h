#pragma once

#include "pdf/GlyphBlock.h"

#include <QFont>
#include <QList>
#include <QString>

#include <memory>

class ReportCanvas;
class QTextLayout;
class QRectF;

// One value as a report prints it in its cell: whole, never cut. A one-line field that is too
// wide is set smaller, down to a floor that stays legible on paper, and wraps only when it
// still does not fit; a value of several lines in a one-line field is set smaller until each of
// its lines fits; a field of several lines wraps at its own size. The height it needs
// tells the row how tall to be.
class ReportCell
{
public:
    // The smallest size a text is set in to fit: 6.5 pt, in twips; small print, but legible.
    static constexpr int floorPixels = 130;

    // font: the role's font, its pixels being twips; width: the room inside the cell.
    ReportCell(const QString &text, const QFont &font, double width, bool oneLine);

    double height() const { return m_height; }
    const QFont &font() const { return m_font; }
    bool wraps() const { return m_wrap; }

    // Paints the text inside cell, aligned as asked (horizontally and vertically).
    void paint(ReportCanvas &canvas, const QRectF &cell, Qt::Alignment align) const;

    // The text's glyphs laid out once, to be painted in any number of cells of its width.
    using Glyphs = GlyphBlock;
    Glyphs glyphs(Qt::Alignment align) const;
    // The glyphs of some of its lines alone, from the top of the first: a row too tall for a
    // page goes on over the next, its cells split between lines.
    Glyphs glyphs(Qt::Alignment align, int fromLine, int toLine) const;
    // The lines the text is painted in, and the top of each below the text's top; the top of
    // the line after the last is the text's height.
    int lineCount() const;
    double lineTop(int line) const;

    // No character is much wider than the size: a short value on one line fits without being
    // measured, which spares a long report the measuring of most of its cells.
    static bool fitsUnmeasured(const QString &oneLine, const QFont &font, double width)
    {
        return oneLine.size() * font.pixelSize() * 1.2 <= width;
    }

    // The largest size, from the font's own down to the floor, at which every text fits its
    // width on one line; the floor when none does.
    static int fittingPixelSize(const QFont &font, const QList<std::pair<QString, double>> &textsAndWidths);

private:
    // The largest size as above, and whether the texts fit at it, knowing their advances at the
    // font's own size.
    static std::pair<int, bool> largestFitting(const QFont &font, const QList<std::pair<QString, double>> &textsAndWidths,
                                               const QList<double> &advances);

    QString m_text;
    QFont m_font;
    double m_width;
    bool m_wrap = false;
    // The lines of the text as they were measured, painted from the same layout; none where
    // the text was not laid out to be measured.
    std::shared_ptr<QTextLayout> m_layout;
    double m_height = 0;
};
