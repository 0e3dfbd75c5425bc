#include "deadlines/PdfFontSubset.h"

#include "deadlines/PdfText.h"
#include "deadlines/TrueTypeFontBuilder.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

int thousandths(double units, double unitsPerEm)
{
    return int(std::lround(units * 1000 / unitsPerEm));
}


} // namespace

PdfFontSubset::PdfFontSubset(const QRawFont &font)
    : m_design(font)
    , m_glyphs{0}
{
    m_design.setPixelSize(m_design.unitsPerEm());
    m_advances.append(advanceInFile(0));
}

int PdfFontSubset::advanceInFile(quint32 glyph) const
{
    QPointF advance;
    m_design.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
    return thousandths(advance.x(), m_design.unitsPerEm());
}

quint16 PdfFontSubset::add(quint32 glyph)
{
    if (glyph >= m_numbers.size())
        m_numbers.resize(std::max<std::size_t>(glyph + 1, 256), 0);
    const auto number = quint16(m_glyphs.size());
    m_numbers[glyph] = number;
    m_glyphs.append(glyph);
    m_advances.append(advanceInFile(glyph));
    return number;
}

QByteArray PdfFontSubset::baseFont(int serial) const
{
    QByteArray tag;
    for (int i = 0, rest = serial; i < 6; ++i, rest /= 26)
        tag.prepend(char('A' + rest % 26));
    QByteArray name;
    for (QChar c : m_design.familyName() + u'-' + m_design.styleName()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            name.append(char(c.unicode()));
    }
    return tag + '+' + name;
}

PdfFontSubset::Embedding PdfFontSubset::embedding() const
{
    const double em = m_design.unitsPerEm();
    TrueTypeFontBuilder builder(int(em), int(std::lround(m_design.ascent())), int(std::lround(m_design.descent())));
    const QList<QPointF> advances = m_design.advancesForGlyphIndexes(m_glyphs, QRawFont::UseDesignMetrics);
    for (qsizetype i = 0; i < m_glyphs.size(); ++i)
        builder.addGlyph(m_design.pathForGlyph(m_glyphs.at(i)), int(std::lround(advances.value(i).x())));
    const QRect box = builder.bounds();
    Embedding embedding;
    embedding.program = builder.font();
    embedding.descriptorEntries = QByteArrayLiteral("/Flags 4 /FontBBox [") + QByteArray::number(thousandths(box.left(), em)) + ' '
                                  + QByteArray::number(thousandths(box.top(), em)) + ' ' + QByteArray::number(thousandths(box.right(), em)) + ' '
                                  + QByteArray::number(thousandths(box.bottom(), em)) + "] /ItalicAngle 0 /Ascent "
                                  + QByteArray::number(thousandths(m_design.ascent(), em)) + " /Descent "
                                  + QByteArray::number(-thousandths(m_design.descent(), em)) + " /CapHeight "
                                  + QByteArray::number(thousandths(m_design.capHeight(), em)) + " /StemV 80";
    return embedding;
}

QByteArray PdfFontSubset::widths() const
{
    QByteArray w("[0 [");
    for (qsizetype i = 0; i < m_advances.size(); ++i) {
        if (i > 0)
            w += ' ';
        w += QByteArray::number(m_advances.at(i));
    }
    return w + "]]";
}

QByteArray PdfFontSubset::toUnicode(const QList<char32_t> &drawn) const
{
    QList<QString> named(m_glyphs.size());
    const auto numberIn = [&](quint32 glyph) { return glyph != 0 && glyph < m_numbers.size() ? m_numbers[glyph] : quint16(0); };
    for (char32_t c : drawn) {
        const QList<quint32> glyph = m_design.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyph.size() == 1 && numberIn(glyph.first()) != 0)
            named[numberIn(glyph.first())] = QString::fromUcs4(&c, 1);
    }
    // A glyph that no drawn character has was made by shaping: a ligature such as "ffi", which
    // the face also gives a code point of its own (U+FB03) and which names its letters.
    if (std::any_of(named.cbegin() + 1, named.cend(), [](const QString &name) { return name.isEmpty(); })) {
        QString plane;
        for (char16_t c = 0x20; c < 0xFFFE; ++c)
            plane.append(QChar::isSurrogate(c) ? QChar(u' ') : QChar(c));
        const QList<quint32> glyphs = m_design.glyphIndexesForString(plane);
        for (qsizetype i = 0; i < glyphs.size() && i < plane.size(); ++i) {
            const quint16 number = numberIn(glyphs.at(i));
            if (number == 0 || !named.at(number).isEmpty())
                continue;
            const QChar c = plane.at(i);
            named[number] = c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06 ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
        }
    }
    QList<QByteArray> entries;
    for (qsizetype number = 1; number < named.size(); ++number) {
        if (!named.at(number).isEmpty())
            entries.append('<' + pdfUtf16Hex(QString(QChar(char16_t(number)))) + "> <" + pdfUtf16Hex(named.at(number)) + ">\n");
    }
    QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // A block names at most a hundred glyphs.
    for (qsizetype from = 0; from < entries.size(); from += 100) {
        const qsizetype count = std::min<qsizetype>(100, entries.size() - from);
        map += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype i = from; i < from + count; ++i)
            map += entries.at(i);
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}
