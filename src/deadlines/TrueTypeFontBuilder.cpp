#include "deadlines/TrueTypeFontBuilder.h"

#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// How far, in font units, a quadratic stand-in may be from the cubic curve it replaces.
constexpr double kTolerance = 0.5;
// A cubic curve is split at most this many times over: 2^6 pieces are more than any glyph needs.
constexpr int kMaxSplits = 6;

struct Point
{
    double x;
    double y;
    bool onCurve;
};
using Contour = QList<Point>;

void putU16(QByteArray &out, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), 2);
}

void putU32(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), 4);
}

void putI16(QByteArray &out, int value)
{
    putU16(out, quint16(qint16(value)));
}

QPointF mid(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2;
}

// Adds the cubic curve from p0 (the contour's last point) as quadratic pieces.
void addCubic(Contour &contour, const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &p3, int splits)
{
    // The quadratic that shares the cubic's ends and tangents at best; it is the cubic itself
    // when the cubic was made from a quadratic, as for a TrueType font's own outlines.
    const QPointF control = (3 * (c1 + c2) - p0 - p3) / 4;
    const QPointF third = p3 - 3 * c2 + 3 * c1 - p0;
    const double error = std::sqrt(3.0) / 36 * std::hypot(third.x(), third.y());
    if (error <= kTolerance || splits >= kMaxSplits) {
        contour.append({control.x(), control.y(), false});
        contour.append({p3.x(), p3.y(), true});
        return;
    }
    const QPointF a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
    const QPointF ab = mid(a, b), bc = mid(b, c);
    const QPointF half = mid(ab, bc);
    addCubic(contour, p0, a, ab, half, splits + 1);
    addCubic(contour, half, bc, c, p3, splits + 1);
}

QList<Contour> contoursOf(const QPainterPath &outline)
{
    QList<Contour> contours;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            contours.append({{e.x, e.y, true}});
        } else if (e.isLineTo() && !contours.isEmpty()) {
            contours.last().append({e.x, e.y, true});
        } else if (e.isCurveTo() && !contours.isEmpty() && i + 2 < outline.elementCount()) {
            const Point &from = contours.last().last();
            addCubic(contours.last(), QPointF(from.x, from.y), outline.elementAt(i), outline.elementAt(i + 1), outline.elementAt(i + 2), 0);
            i += 2;
        }
    }
    return contours;
}

struct RoundedPoint
{
    int x;
    int y;
    bool onCurve;
};

// The contours in whole units, y upwards, without points that repeat the one before them; a
// contour closes by itself, so a last point on its first goes too.
QList<QList<RoundedPoint>> rounded(const QList<Contour> &contours)
{
    QList<QList<RoundedPoint>> result;
    for (const Contour &contour : contours) {
        QList<RoundedPoint> points;
        for (const Point &p : contour) {
            const RoundedPoint r{int(std::lround(p.x)), int(std::lround(-p.y)), p.onCurve};
            if (!points.isEmpty() && points.last().x == r.x && points.last().y == r.y && points.last().onCurve && r.onCurve)
                continue;
            points.append(r);
        }
        while (points.size() > 1 && points.last().onCurve && points.last().x == points.first().x && points.last().y == points.first().y)
            points.removeLast();
        if (points.size() >= 2)
            result.append(points);
    }
    return result;
}

// One coordinate's delta, as short as the format allows: the flag bits say how it is stored.
void putDelta(QByteArray &coordinates, quint8 &flag, int delta, quint8 shortBit, quint8 sameOrPositiveBit)
{
    if (delta == 0) {
        flag |= sameOrPositiveBit;
    } else if (delta > -256 && delta < 256) {
        flag |= shortBit;
        if (delta > 0)
            flag |= sameOrPositiveBit;
        coordinates.append(char(quint8(std::abs(delta))));
    } else {
        putI16(coordinates, delta);
    }
}

quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | (i + b < table.size() ? quint8(table[i + b]) : 0);
        sum += word;
    }
    return sum;
}

} // namespace

TrueTypeFontBuilder::TrueTypeFontBuilder(int unitsPerEm, int ascent, int descent)
    : m_unitsPerEm(unitsPerEm)
    , m_ascent(ascent)
    , m_descent(descent)
{
}

void TrueTypeFontBuilder::addGlyph(const QPainterPath &outline, int advance)
{
    Glyph glyph;
    glyph.advance = advance;
    const QList<QList<RoundedPoint>> contours = rounded(contoursOf(outline));
    if (contours.isEmpty()) {
        m_glyphs.append(glyph);
        return;
    }
    QRect box;
    int points = 0;
    for (const QList<RoundedPoint> &contour : contours) {
        for (const RoundedPoint &p : contour)
            box = box.united(QRect(p.x, p.y, 1, 1));
        points += int(contour.size());
    }
    // QRect's right and bottom are one less than its edges: the box of points is (left, top) to
    // (right, bottom) inclusive.
    putI16(glyph.data, int(contours.size()));
    putI16(glyph.data, box.left());
    putI16(glyph.data, box.top());
    putI16(glyph.data, box.right());
    putI16(glyph.data, box.bottom());
    int last = -1;
    for (const QList<RoundedPoint> &contour : contours) {
        last += int(contour.size());
        putU16(glyph.data, quint16(last));
    }
    putU16(glyph.data, 0); // no instructions
    QByteArray flags, xs, ys;
    int x = 0, y = 0;
    for (const QList<RoundedPoint> &contour : contours) {
        for (const RoundedPoint &p : contour) {
            quint8 flag = p.onCurve ? 0x01 : 0x00;
            putDelta(xs, flag, p.x - x, 0x02, 0x10);
            putDelta(ys, flag, p.y - y, 0x04, 0x20);
            flags.append(char(flag));
            x = p.x;
            y = p.y;
        }
    }
    glyph.data += flags + xs + ys;
    while (glyph.data.size() % 4)
        glyph.data.append('\0');
    glyph.xMin = box.left();
    m_bounds = m_bounds.united(box);
    m_maxPoints = std::max(m_maxPoints, points);
    m_maxContours = std::max(m_maxContours, int(contours.size()));
    m_glyphs.append(glyph);
}

QByteArray TrueTypeFontBuilder::head() const
{
    QByteArray t;
    putU32(t, 0x00010000);
    putU32(t, 0x00010000); // font revision
    putU32(t, 0);          // checksum adjustment, set when the font is whole
    putU32(t, 0x5F0F3CF5);
    putU16(t, 0x000B);     // baseline and left side bearing at 0, integer scaling
    putU16(t, quint16(m_unitsPerEm));
    t.append(16, '\0');    // created and modified
    putI16(t, m_bounds.left());
    putI16(t, m_bounds.top());
    putI16(t, m_bounds.right());
    putI16(t, m_bounds.bottom());
    putU16(t, 0);          // mac style
    putU16(t, 3);          // smallest readable size in pixels
    putI16(t, 2);          // direction hint
    putI16(t, 1);          // long offsets in loca
    putI16(t, 0);
    return t;
}

QByteArray TrueTypeFontBuilder::hhea() const
{
    int widest = 0;
    for (const Glyph &g : m_glyphs)
        widest = std::max(widest, g.advance);
    QByteArray t;
    putU32(t, 0x00010000);
    putI16(t, m_ascent);
    putI16(t, -m_descent);
    putI16(t, 0); // line gap
    putU16(t, quint16(widest));
    putI16(t, m_bounds.left());
    putI16(t, 0); // min right side bearing
    putI16(t, m_bounds.right());
    putI16(t, 1); // caret slope rise
    putI16(t, 0);
    putI16(t, 0);
    t.append(8, '\0');
    putI16(t, 0); // metric data format
    putU16(t, quint16(m_glyphs.size()));
    return t;
}

QByteArray TrueTypeFontBuilder::maxp() const
{
    QByteArray t;
    putU32(t, 0x00010000);
    putU16(t, quint16(m_glyphs.size()));
    putU16(t, quint16(m_maxPoints));
    putU16(t, quint16(m_maxContours));
    putU16(t, 0); // composite points
    putU16(t, 0); // composite contours
    putU16(t, 2); // zones
    t.append(18, '\0');
    return t;
}

QByteArray TrueTypeFontBuilder::font() const
{
    QByteArray glyf, loca, hmtx;
    for (const Glyph &g : m_glyphs) {
        putU32(loca, quint32(glyf.size()));
        glyf += g.data;
        putU16(hmtx, quint16(g.advance));
        putI16(hmtx, g.xMin);
    }
    putU32(loca, quint32(glyf.size()));
    QByteArray post;
    putU32(post, 0x00030000); // no glyph names
    post.append(28, '\0');

    // Tables in the order of their tags, as the directory must list them.
    const QList<std::pair<QByteArray, QByteArray>> tables = {
        {"glyf", glyf}, {"head", head()}, {"hhea", hhea()}, {"hmtx", hmtx},
        {"loca", loca}, {"maxp", maxp()}, {"post", post},
    };
    const int count = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    putU32(out, 0x00010000);
    putU16(out, quint16(count));
    putU16(out, quint16(power * 16));
    putU16(out, quint16(log2));
    putU16(out, quint16(count * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * count);
    qsizetype headAt = 0;
    for (const auto &[tag, table] : tables) {
        out.append(tag);
        putU32(out, checksum(table));
        putU32(out, offset);
        putU32(out, quint32(table.size()));
        if (tag == "head")
            headAt = offset;
        offset += quint32((table.size() + 3) & ~3);
    }
    for (const auto &[tag, table] : tables) {
        out.append(table);
        while (out.size() % 4)
            out.append('\0');
    }
    const quint32 adjustment = 0xB1B0AFBA - checksum(out);
    const quint32 big = qToBigEndian(adjustment);
    out.replace(headAt + 8, 4, reinterpret_cast<const char *>(&big), 4);
    return out;
}
