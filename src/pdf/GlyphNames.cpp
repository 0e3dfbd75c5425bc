#include "pdf/GlyphNames.h"

#include "pdf/HarfBuzzFace.h"

#include <QMutex>
#include <QRawFont>

#include <hb.h>

#include <utility>

namespace {

// Of the characters that share a glyph, the one named: a fullwidth form first, as text read from
// Shift_JIS has it (～ rather than 〜); never a radical or a compatibility ideograph where the
// ideograph itself shares the glyph; otherwise the lowest (a space, not the no-break space).
int preference(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF60)
        return 0;
    if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F))
        return 2;
    return 1;
}

bool namedBefore(char32_t a, char32_t b)
{
    return std::pair(preference(a), a) < std::pair(preference(b), b);
}

struct Known
{
    QRawFont font;
    std::shared_ptr<const GlyphNames> names;
};

} // namespace

GlyphNames::GlyphNames(const QRawFont &font)
{
    const HarfBuzzFace face(font, {QByteArrayLiteral("cmap"), QByteArrayLiteral("maxp")});
    m_names.assign(hb_face_get_glyph_count(face.face()), 0);
    hb_font_t *reader = hb_font_create(face.face());
    hb_set_t *characters = hb_set_create();
    hb_face_collect_unicodes(face.face(), characters);
    QList<std::pair<quint32, char32_t>> shared; // every character of a glyph named twice
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(characters, &c);) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(reader, c, &glyph) || glyph == 0 || glyph >= m_names.size())
            continue;
        char32_t &name = m_names[glyph];
        if (name == 0) {
            name = c;
            continue;
        }
        shared.append({glyph, name});
        shared.append({glyph, c});
        if (namedBefore(c, name))
            name = c;
    }
    for (const auto &[glyph, c] : std::as_const(shared)) {
        QList<char32_t> &sharers = m_sharers[glyph];
        if (!sharers.contains(c))
            sharers.append(c);
        if (m_names[glyph] != c)
            m_others.insert(c);
    }
    hb_set_destroy(characters);
    hb_font_destroy(reader);
}

std::shared_ptr<const GlyphNames> GlyphNames::of(const QRawFont &font)
{
    // Kept for the life of the process, and never destroyed: a raw font must not outlive Qt's
    // font engines, which go before the statics do.
    static QMutex lock;
    static auto *known = new QList<Known>;
    static auto *byFace = new QHash<QString, std::shared_ptr<const GlyphNames>>;
    const QMutexLocker locked(&lock);
    for (const Known &k : std::as_const(*known)) {
        if (k.font == font)
            return k.names;
    }
    // The same face at another size has the same names.
    const QString key = font.familyName() + u'\n' + font.styleName() + u'\n' + QString::number(font.weight()) + u'\n'
                        + QString::number(int(font.style()));
    std::shared_ptr<const GlyphNames> &names = (*byFace)[key];
    if (!names)
        names = std::shared_ptr<const GlyphNames>(new GlyphNames(font));
    // Sizes of a face come and go with the texts fitted into their cells: the list stays short.
    if (known->size() >= 256)
        known->clear();
    known->append({font, names});
    return names;
}

QString GlyphNames::textOf(quint32 glyph) const
{
    const char32_t c = glyph < m_names.size() ? m_names[glyph] : 0;
    if (c == 0)
        return {};
    const QString text = QString::fromUcs4(&c, 1);
    // A ligature ("ffi", U+FB03) names its letters, which a search for "Office" finds.
    return c >= 0xFB00 && c <= 0xFB06 ? text.normalized(QString::NormalizationForm_KC) : text;
}

bool GlyphNames::misnames(const QString &text) const
{
    if (m_others.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (m_others.contains(c))
            return true;
    }
    return false;
}
