#include "pdf/GlyphBlock.h"

#include "pdf/GlyphNames.h"
#include "pdf/ReportCanvas.h"

#include <QHash>
#include <QRectF>

#include <algorithm>
#include <memory>

// A glyph that several characters share is matched to the line's characters
// of that glyph in their order: its occurrences from left to right, the characters in the text's
// order. Where the two do not pair off (a character drawn from another face), the glyph keeps
// its name.
void GlyphBlock::markTwins(const QString &text, QList<Run> &runs, qsizetype firstRun)
{
    struct Occurrence
    {
        double x;
        qsizetype run;
        qsizetype glyph;
    };
    QList<QRawFont> done;
    for (qsizetype r = firstRun; r < runs.size(); ++r) {
        const QRawFont &font = runs.at(r).font;
        if (done.contains(font))
            continue;
        done.append(font);
        const std::shared_ptr<const GlyphNames> names = GlyphNames::of(font);
        if (!names->misnames(text))
            continue;
        // Each shared glyph of this font once, with its occurrences in the line's runs of the font.
        QHash<quint32, QList<Occurrence>> shared;
        for (qsizetype other = r; other < runs.size(); ++other) {
            if (!(runs.at(other).font == font))
                continue;
            const QList<quint32> &indexes = runs.at(other).indexes;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                if (names->sharersOf(indexes.at(i)))
                    shared[indexes.at(i)].append({runs.at(other).positions.at(i).x(), other, i});
            }
        }
        const QList<uint> characters = text.toUcs4();
        for (auto it = shared.begin(); it != shared.end(); ++it) {
            const QList<char32_t> &sharers = *names->sharersOf(it.key());
            QList<char32_t> drawn;
            for (uint c : characters) {
                if (sharers.contains(char32_t(c)))
                    drawn.append(char32_t(c));
            }
            QList<Occurrence> &occurrences = it.value();
            if (drawn.size() != occurrences.size())
                continue;
            std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence &a, const Occurrence &b) { return a.x < b.x; });
            for (qsizetype k = 0; k < drawn.size(); ++k) {
                if (drawn.at(k) == names->nameOf(it.key()))
                    continue;
                Run &run = runs[occurrences.at(k).run];
                if (run.drawnAs.isEmpty())
                    run.drawnAs = QList<char32_t>(run.indexes.size(), 0);
                run.drawnAs[occurrences.at(k).glyph] = drawn.at(k);
            }
        }
    }
}

QPointF GlyphBlock::origin(const QRectF &cell, Qt::Alignment align) const
{
    double top = cell.top();
    if (align & Qt::AlignVCenter)
        top += (cell.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top += cell.height() - height;
    return QPointF(cell.left(), top);
}

void GlyphBlock::paint(ReportCanvas &canvas, const QRectF &cell, Qt::Alignment align) const
{
    const QPointF at = origin(cell, align);
    for (const Run &run : runs) {
        QList<QPointF> positions = run.positions;
        for (QPointF &p : positions)
            p += at;
        if (run.drawnAs.isEmpty())
            canvas.drawGlyphs(run.font, run.indexes, positions);
        else
            canvas.drawTwins(run.font, run.indexes, positions, run.drawnAs);
    }
}
