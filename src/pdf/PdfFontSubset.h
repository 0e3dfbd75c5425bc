#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>

#include <memory>
#include <vector>

class GlyphNames;

// One face of a PDF that Harvelon writes: the glyphs its pages use, and what the file holds to
// draw them and to give back their text. Pages name a glyph by its index in the face, which the
// file keeps as its CID. The font program is HarfBuzz's subset of the face's own: a TrueType
// face stays TrueType (its hints with it), a face of CFF outlines is embedded as its CFF with
// the hints and subroutines it has.
class PdfFontSubset
{
public:
    // font: the face at any size.
    explicit PdfFontSubset(const QRawFont &font);
    ~PdfFontSubset();

    // The advance of a glyph, in thousandths of an em, as the file states it; the glyph is
    // taken into the subset.
    int use(quint32 glyph)
    {
        if (glyph < m_advances.size() && m_advances[glyph] != kUnused)
            return m_advances[glyph];
        return add(glyph);
    }

    // The variant of the face (1 on) whose text map names the glyph for a character that the
    // face draws with it but that the glyph does not name (GlyphNames): a glyph has one name in
    // a map, so each twin drawn takes a map of its own, which is the same program under another
    // font of the file.
    int variantOf(quint32 glyph, char32_t drawn);
    int variantCount() const { return int(m_variants.size()); }

    // What the file holds of the face but its ToUnicode map.
    struct Embedding
    {
        QByteArray baseFont;         // the subset's tag and the face's name
        QByteArray cidFontSubtype;   // /CIDFontType2 or /CIDFontType0
        QByteArray program;          // the font program
        QByteArray programKey;       // /FontFile2 or /FontFile3
        QByteArray programEntries;   // of the program's stream
        QByteArray cidToGidMap;      // of a TrueType program: the glyphs' new indexes, by CID
        QByteArray descriptorEntries; // of the FontDescriptor, but its name and its file
    };
    // False with the reason when HarfBuzz cannot subset the face.
    bool embed(Embedding *embedding, QString *error) const;
    // The W array of the descendant font.
    QByteArray widths() const;
    // The ToUnicode CMap of the face (variant 0), where each glyph names the character that
    // GlyphNames gives it, or of a variant, which names its twins.
    QByteArray toUnicode(int variant) const;

private:
    static constexpr int kUnused = -1;
    int add(quint32 glyph);

    QRawFont m_design; // at a pixel size of its units per em: sizes are font units
    bool m_cff = false;
    std::shared_ptr<const GlyphNames> m_names;
    std::vector<int> m_advances; // by glyph; kUnused for a glyph the pages do not use
    QList<QHash<quint32, char32_t>> m_variants; // the characters the variants name, by glyph
};
