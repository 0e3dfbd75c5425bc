#pragma once

#include <QByteArray>
#include <QList>
#include <QRawFont>

#include <vector>

// One face of a PDF that Harvelon writes: the glyphs its pages use, numbered in the order they
// first appear (0 is the face's missing glyph), and what the file holds to draw them and to give
// back their text: the font program of those glyphs alone, their advances, and the map from
// each glyph to the character that was drawn with it.
class PdfFontSubset
{
public:
    // font: the face at any size.
    explicit PdfFontSubset(const QRawFont &font);

    // The glyph's number in the subset, which takes the glyph in when it is first used.
    quint16 numberOf(quint32 glyph)
    {
        if (glyph < m_numbers.size() && m_numbers[glyph] != 0)
            return m_numbers[glyph];
        return glyph == 0 ? 0 : add(glyph);
    }
    // The advance of a glyph of the subset, in thousandths of an em, as the file states it.
    int advanceOf(quint16 number) const { return m_advances.at(number); }

    // The name of the face in the file: six letters of its own (the subset's tag) before it.
    QByteArray baseFont(int serial) const;
    // The font program, a TrueType font of the subset's glyphs, and the entries of its
    // FontDescriptor but its name and its file.
    struct Embedding
    {
        QByteArray program;
        QByteArray descriptorEntries;
    };
    Embedding embedding() const;
    // The W array of the descendant font.
    QByteArray widths() const;
    // The ToUnicode CMap: each glyph names the character drawn with it. drawn: every character
    // the pages hold. Where the face draws several characters with one glyph (the radical ⽅
    // and the ideograph 方), the glyph names the one that was drawn; where both were, the later
    // in code order, which is the ideograph's. A glyph of no drawn character names the
    // character the face gives it, a ligature its letters.
    QByteArray toUnicode(const QList<char32_t> &drawn) const;

private:
    quint16 add(quint32 glyph);
    // A glyph's advance in thousandths of an em.
    int advanceInFile(quint32 glyph) const;

    QRawFont m_design; // at a pixel size of its units per em: sizes are font units
    std::vector<quint16> m_numbers; // by the face's glyph index
    QList<quint32> m_glyphs;        // by number
    QList<int> m_advances;          // by number
};
