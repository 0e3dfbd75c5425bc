#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QRawFont;

// The character that the text of a PDF names for each glyph of a face, from the face's own map
// of characters to glyphs. A face may draw several characters with one glyph (方 and the
// radical ⽅, the fullwidth tilde ～ and the wave dash 〜, Ω and the ohm sign Ω): the glyph names
// one of them, and a glyph that draws another is drawn from a font of the file whose text map
// names that one (ReportCanvas::drawTwins). Which one is fixed by the face alone, not by what a report draws,
// so that a line can be laid out before the rest of the report is known.
class GlyphNames
{
public:
    // The names of the font's face (at any size); made once a face and kept.
    static std::shared_ptr<const GlyphNames> of(const QRawFont &font);

    // The text a glyph gives back: its character, a ligature's letters; empty for a glyph that
    // no character has.
    QString textOf(quint32 glyph) const;
    // The character a glyph names; 0 for none.
    char32_t nameOf(quint32 glyph) const { return glyph < m_names.size() ? m_names[glyph] : 0; }
    // The characters of a glyph that more than one has, its name among them; null for another.
    const QList<char32_t> *sharersOf(quint32 glyph) const
    {
        const auto it = m_sharers.constFind(glyph);
        return it == m_sharers.constEnd() ? nullptr : &*it;
    }
    // Whether the text holds a character whose glyph names another.
    bool misnames(const QString &text) const;

private:
    explicit GlyphNames(const QRawFont &font);

    std::vector<char32_t> m_names; // by glyph; 0 for none
    QSet<char32_t> m_others;       // characters whose glyph names another
    QHash<quint32, QList<char32_t>> m_sharers; // by glyph, of the glyphs that several characters have
};
