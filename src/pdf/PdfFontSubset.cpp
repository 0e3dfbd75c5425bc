#include "pdf/PdfFontSubset.h"

#include "pdf/GlyphNames.h"
#include "pdf/HarfBuzzFace.h"
#include "pdf/PdfText.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <hb-subset.h>

#include <algorithm>
#include <cmath>

namespace {

int thousandths(double units, double unitsPerEm)
{
    return int(std::lround(units * 1000 / unitsPerEm));
}

// The tables a PDF's font program keeps: the outlines with their hints and metrics, and what
// makes it a font that any reader of OpenType accepts. Layout tables are left behind: the pages
// place every glyph themselves.
const QByteArrayList kTrueTypeTables = {"head", "hhea", "hmtx", "maxp", "OS/2", "name", "post", "cmap",
                                        "loca", "glyf", "cvt ", "fpgm", "prep", "gasp"};
const QByteArrayList kCffTables = {"head", "hhea", "hmtx", "maxp", "OS/2", "name", "post", "cmap", "CFF "};

// The first operator of a CFF's Top DICT is ROS in a font keyed by CIDs: its charset gives each
// glyph a CID, where a font keyed by names has its glyph indexes as its CIDs in a PDF.
bool topDictOpensWithRos(const QByteArray &cff)
{
    const auto byte = [&](qsizetype at) { return at < cff.size() ? uchar(cff.at(at)) : uchar(0); };
    // Skips an INDEX; gives the start and end of its first entry.
    const auto index = [&](qsizetype at, qsizetype *first, qsizetype *end) {
        const int count = byte(at) << 8 | byte(at + 1);
        if (count == 0)
            return at + 2;
        const int offSize = byte(at + 2);
        const auto offset = [&](int i) {
            qsizetype value = 0;
            for (int b = 0; b < offSize; ++b)
                value = value << 8 | byte(at + 3 + qsizetype(i) * offSize + b);
            return value;
        };
        const qsizetype data = at + 3 + qsizetype(count + 1) * offSize - 1;
        if (first) {
            *first = data + offset(0);
            *end = data + offset(1);
        }
        return data + offset(count);
    };
    qsizetype dict = 0;
    qsizetype dictEnd = 0;
    index(index(byte(2), nullptr, nullptr), &dict, &dictEnd);
    for (qsizetype at = dict; at < dictEnd && at < cff.size();) {
        const uchar b = byte(at);
        if (b <= 21)
            return b == 12 && byte(at + 1) == 30;
        if (b == 28)
            at += 3;
        else if (b == 29)
            at += 5;
        else if (b == 30) {
            ++at;
            while (at < dictEnd && (byte(at) & 0x0F) != 0x0F && (byte(at) & 0xF0) != 0xF0)
                ++at;
            ++at;
        } else if (b >= 247 && b <= 254)
            at += 2;
        else
            ++at;
    }
    return false;
}

// Whether the face's outlines are CFF: its maxp table is of version 0.5, which only counts the
// glyphs (a CJK face's CFF table is megabytes, its maxp a few bytes).
bool hasCffOutlines(const QRawFont &font)
{
    const QByteArray maxp = font.fontTable("maxp");
    return maxp.size() >= 4 && qFromBigEndian<quint32>(maxp.constData()) == 0x00005000;
}

// Six capitals from the subset's bytes: two files that embed the same subset give it the same
// name, two different subsets of one face different names.
QByteArray tagOf(const QByteArray &program)
{
    const QByteArray hash = QCryptographicHash::hash(program, QCryptographicHash::Sha256);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag.append(char('A' + uchar(hash.at(i)) % 26));
    return tag;
}

} // namespace

PdfFontSubset::PdfFontSubset(const QRawFont &font)
    : m_design(font)
    , m_cff(hasCffOutlines(font))
    , m_names(GlyphNames::of(font))
{
    m_design.setPixelSize(m_design.unitsPerEm());
    use(0);
}

PdfFontSubset::~PdfFontSubset() = default;

int PdfFontSubset::add(quint32 glyph)
{
    if (glyph >= m_advances.size())
        m_advances.resize(std::max<std::size_t>(glyph + 1, 256), kUnused);
    QPointF advance;
    m_design.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
    return m_advances[glyph] = thousandths(advance.x(), m_design.unitsPerEm());
}

bool PdfFontSubset::embed(Embedding *embedding, QString *error) const
{
    const HarfBuzzFace source(m_design, m_cff ? kCffTables : kTrueTypeTables);
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (!input) {
        *error = QStringLiteral("フォントの部分集合を作れませんでした。");
        return false;
    }
    hb_set_t *glyphs = hb_subset_input_glyph_set(input);
    for (std::size_t glyph = 0; glyph < m_advances.size(); ++glyph) {
        if (m_advances[glyph] != kUnused)
            hb_set_add(glyphs, hb_codepoint_t(glyph));
    }
    // A CFF keyed by CIDs keeps each glyph's CID, which the pages give; one keyed by names keeps
    // its glyph indexes instead. The missing glyph keeps its outline (a box), as the preview
    // paints it.
    bool keepIndexes = false;
    if (m_cff) {
        hb_blob_t *cff = hb_face_reference_table(source.face(), HB_TAG('C', 'F', 'F', ' '));
        unsigned size = 0;
        const char *bytes = hb_blob_get_data(cff, &size);
        keepIndexes = !topDictOpensWithRos(QByteArray::fromRawData(bytes, qsizetype(size)));
        hb_blob_destroy(cff);
    }
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NOTDEF_OUTLINE | (keepIndexes ? HB_SUBSET_FLAGS_RETAIN_GIDS : 0));
    hb_subset_plan_t *plan = hb_subset_plan_create_or_fail(source.face(), input);
    hb_subset_input_destroy(input);
    hb_face_t *subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
    if (!subset) {
        hb_subset_plan_destroy(plan);
        *error = QStringLiteral("フォント「%1」の部分集合を作れませんでした。").arg(m_design.familyName());
        return false;
    }
    hb_blob_t *blob = m_cff ? hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' ')) : hb_face_reference_blob(subset);
    unsigned length = 0;
    const char *bytes = hb_blob_get_data(blob, &length);
    embedding->program = QByteArray(bytes, qsizetype(length));
    hb_blob_destroy(blob);

    embedding->cidToGidMap.clear();
    if (!m_cff) {
        // CIDs are the face's glyph indexes; the subset numbers its glyphs anew.
        const hb_map_t *newIndexes = hb_subset_plan_old_to_new_glyph_mapping(plan);
        embedding->cidToGidMap = QByteArray(qsizetype(m_advances.size()) * 2, '\0');
        for (std::size_t glyph = 0; glyph < m_advances.size(); ++glyph) {
            if (m_advances[glyph] == kUnused)
                continue;
            const hb_codepoint_t index = hb_map_get(newIndexes, hb_codepoint_t(glyph));
            if (index != HB_MAP_VALUE_INVALID)
                qToBigEndian(quint16(index), embedding->cidToGidMap.data() + glyph * 2);
        }
    }
    hb_face_destroy(subset);
    hb_subset_plan_destroy(plan);
    if (embedding->program.isEmpty()) {
        *error = QStringLiteral("フォント「%1」の部分集合が空です。").arg(m_design.familyName());
        return false;
    }

    QByteArray name;
    for (QChar c : m_design.familyName() + u'-' + m_design.styleName()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            name.append(char(c.unicode()));
    }
    embedding->baseFont = tagOf(embedding->program) + '+' + name;
    embedding->cidFontSubtype = m_cff ? QByteArrayLiteral("/CIDFontType0") : QByteArrayLiteral("/CIDFontType2");
    embedding->programKey = m_cff ? QByteArrayLiteral("/FontFile3") : QByteArrayLiteral("/FontFile2");
    embedding->programEntries = m_cff ? QByteArrayLiteral(" /Subtype /CIDFontType0C")
                                      : " /Length1 " + QByteArray::number(embedding->program.size());

    const double em = m_design.unitsPerEm();
    // The face's box, from its head table: xMin, yMin, xMax, yMax in font units.
    const QByteArray head = m_design.fontTable("head");
    const auto boxAt = [&](int at) { return head.size() >= 54 ? thousandths(qFromBigEndian<qint16>(head.constData() + at), em) : 0; };
    embedding->descriptorEntries = "/Flags 4 /FontBBox [" + QByteArray::number(boxAt(36)) + ' ' + QByteArray::number(boxAt(38)) + ' '
                                   + QByteArray::number(boxAt(40)) + ' ' + QByteArray::number(boxAt(42)) + "] /ItalicAngle 0 /Ascent "
                                   + QByteArray::number(thousandths(m_design.ascent(), em)) + " /Descent "
                                   + QByteArray::number(-thousandths(m_design.descent(), em)) + " /CapHeight "
                                   + QByteArray::number(thousandths(m_design.capHeight(), em)) + " /StemV 80";
    return true;
}

QByteArray PdfFontSubset::widths() const
{
    // Glyphs of rising indexes one after another share one list of widths.
    QByteArray w("[");
    std::size_t previous = 0;
    bool open = false;
    for (std::size_t glyph = 0; glyph < m_advances.size(); ++glyph) {
        if (m_advances[glyph] == kUnused)
            continue;
        if (!open || glyph != previous + 1) {
            if (open)
                w += "] ";
            w += QByteArray::number(qulonglong(glyph)) + " [";
            open = true;
        } else {
            w += ' ';
        }
        w += QByteArray::number(m_advances[glyph]);
        previous = glyph;
    }
    return w + (open ? "]]" : "]");
}

int PdfFontSubset::variantOf(quint32 glyph, char32_t drawn)
{
    use(glyph);
    for (qsizetype i = 0; i < m_variants.size(); ++i) {
        const auto it = m_variants.at(i).constFind(glyph);
        if (it == m_variants.at(i).constEnd()) {
            m_variants[i].insert(glyph, drawn);
            return int(i) + 1;
        }
        if (*it == drawn)
            return int(i) + 1;
    }
    m_variants.append({{glyph, drawn}});
    return int(m_variants.size());
}

QByteArray PdfFontSubset::toUnicode(int variant) const
{
    QList<QByteArray> entries;
    const auto entry = [&](quint32 glyph, const QString &text) {
        entries.append('<' + pdfUtf16Hex(QString(QChar(char16_t(glyph)))) + "> <" + pdfUtf16Hex(text) + ">\n");
    };
    if (variant > 0) {
        QList<quint32> glyphs = m_variants.at(variant - 1).keys();
        std::sort(glyphs.begin(), glyphs.end());
        for (quint32 glyph : std::as_const(glyphs)) {
            const char32_t drawn = m_variants.at(variant - 1).value(glyph);
            entry(glyph, QString::fromUcs4(&drawn, 1));
        }
    }
    for (std::size_t glyph = 1; variant == 0 && glyph < m_advances.size(); ++glyph) {
        if (m_advances[glyph] == kUnused)
            continue;
        const QString text = m_names->textOf(quint32(glyph));
        if (!text.isEmpty())
            entry(quint32(glyph), text);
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
