#include "deadlines/PdfTextLayer.h"

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = QStringLiteral("PDFの文字情報を直せませんでした（%1）。").arg(reason);
    return false;
}

// The hex strings <…> of a piece of a CMap, in order; each as its digits.
QList<QByteArray> hexStrings(const QByteArray &text)
{
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QList<QByteArray> found;
    auto it = hex.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        found.append(it.next().captured(1).toLatin1().toUpper());
    return found;
}

} // namespace

PdfTextLayer::Twins PdfTextLayer::twinsOf(const QFont &font, const QString &drawn)
{
    constexpr char16_t first = 0x2000;
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Japanese);
    Twins twins;
    if (!raw.isValid())
        return twins;
    QString all;
    for (char16_t c = first; c != 0; ++c) {
        if (!QChar::isSurrogate(c))
            all.append(QChar(c));
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    QHash<quint32, char16_t> named; // glyph → the lowest code point that has it, as the writer names it
    QHash<char16_t, quint32> glyphOf;
    for (qsizetype i = 0; i < all.size() && i < glyphs.size(); ++i) {
        glyphOf.insert(all.at(i).unicode(), glyphs.at(i));
        if (glyphs.at(i) != 0 && !named.contains(glyphs.at(i)))
            named.insert(glyphs.at(i), all.at(i).unicode());
    }
    QSet<char16_t> seen;
    for (QChar c : drawn) {
        const char16_t u = c.unicode();
        if (u < first || c.isSurrogate() || seen.contains(u))
            continue;
        seen.insert(u);
        const quint32 glyph = glyphOf.value(u);
        const char16_t name = named.value(glyph);
        if (glyph == 0 || name == u)
            continue;
        // Two drawn characters of one glyph cannot be told apart: the first drawn is named.
        if (!twins.contains(name))
            twins.insert(name, u);
    }
    return twins;
}

QByteArray PdfTextLayer::correctedMap(const QByteArray &cmap, const Twins &twins, QString *error)
{
    const qsizetype codespaceEnd = cmap.indexOf("endcodespacerange");
    const qsizetype mapEnd = cmap.indexOf("endcmap");
    if (codespaceEnd < 0 || mapEnd < codespaceEnd) {
        fail(error, QStringLiteral("ToUnicodeの形が違います"));
        return {};
    }
    // glyph code → the characters it stands for, as UTF-16BE hex digits
    QMap<quint32, QByteArray> entries;
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)endbf(char|range)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rangeLine(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    auto sections = section.globalMatch(QString::fromLatin1(cmap.mid(codespaceEnd, mapEnd - codespaceEnd)));
    while (sections.hasNext()) {
        const QRegularExpressionMatch s = sections.next();
        if (s.captured(1) == QStringLiteral("bfchar")) {
            const QList<QByteArray> hex = hexStrings(s.captured(2).toLatin1());
            if (hex.size() % 2 != 0) {
                fail(error, QStringLiteral("bfcharの数が合いません"));
                return {};
            }
            for (qsizetype i = 0; i < hex.size(); i += 2)
                entries.insert(hex.at(i).toUInt(nullptr, 16), hex.at(i + 1));
            continue;
        }
        auto lines = rangeLine.globalMatch(s.captured(2));
        while (lines.hasNext()) {
            const QRegularExpressionMatch line = lines.next();
            const quint32 first = line.captured(1).toUInt(nullptr, 16);
            const quint32 last = line.captured(2).toUInt(nullptr, 16);
            const QList<QByteArray> values = hexStrings(line.captured(3).toLatin1());
            if (last < first || values.isEmpty()) {
                fail(error, QStringLiteral("bfrangeの範囲が違います"));
                return {};
            }
            if (line.captured(3).startsWith(u'[')) {
                for (quint32 g = first; g <= last && qsizetype(g - first) < values.size(); ++g)
                    entries.insert(g, values.at(g - first));
                continue;
            }
            // A range from one start value: the last UTF-16 unit counts up.
            const QByteArray start = values.first();
            const quint32 unit = start.right(4).toUInt(nullptr, 16);
            for (quint32 g = first; g <= last; ++g)
                entries.insert(g, start.left(start.size() - 4) + QByteArray::number(unit + (g - first), 16).toUpper().rightJustified(4, '0'));
        }
    }

    QByteArray out = cmap.left(codespaceEnd + qsizetype(qstrlen("endcodespacerange"))) + '\n';
    QList<quint32> glyphs = entries.keys();
    for (qsizetype at = 0; at < glyphs.size(); at += 100) {
        const qsizetype n = std::min<qsizetype>(100, glyphs.size() - at);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = at; i < at + n; ++i) {
            QByteArray value = entries.value(glyphs.at(i));
            if (value.size() == 4) {
                const auto twin = twins.constFind(char16_t(value.toUInt(nullptr, 16)));
                if (twin != twins.constEnd())
                    value = QByteArray::number(*twin, 16).toUpper().rightJustified(4, '0');
            }
            out += '<' + QByteArray::number(glyphs.at(i), 16).toUpper().rightJustified(4, '0') + "> <" + value + ">\n";
        }
        out += "endbfchar\n";
    }
    out += cmap.mid(mapEnd);
    return out;
}

bool PdfTextLayer::correct(QByteArray &pdf, const Twins &twins, QString *error)
{
    // The cross-reference table: one section, "xref", "0 N", N entries of 20 bytes.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return fail(error, QStringLiteral("startxrefがありません"));
    const qsizetype xref = pdf.mid(startxref + 9, 32).trimmed().split('\n').first().trimmed().toLongLong();
    static const QRegularExpression header(QStringLiteral("^xref\\s*\\n0 (\\d+)\\s*\\n"));
    const QRegularExpressionMatch table = header.match(QString::fromLatin1(pdf.mid(std::max<qsizetype>(xref, 0), 40)));
    if (xref <= 0 || !table.hasMatch())
        return fail(error, QStringLiteral("相互参照表が読めません"));
    const int objects = table.captured(1).toInt();
    const qsizetype entriesAt = xref + table.capturedLength(0);
    QList<qint64> offsets;
    for (int i = 0; i < objects; ++i)
        offsets.append(pdf.mid(entriesAt + 20 * i, 10).toLongLong());
    const qsizetype trailerAt = entriesAt + 20 * qsizetype(objects);
    if (!pdf.mid(trailerAt, 7).startsWith("trailer"))
        return fail(error, QStringLiteral("相互参照表の長さが違います"));

    // The maps, in the order they lie in the file.
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    QMap<qsizetype, QByteArray> replaced; // offset of the object → its new text
    QMap<qsizetype, qsizetype> oldEnd;
    auto refs = reference.globalMatch(QString::fromLatin1(pdf.left(xref)));
    while (refs.hasNext()) {
        const int number = refs.next().captured(1).toInt();
        if (number <= 0 || number >= objects)
            return fail(error, QStringLiteral("ToUnicodeの番号が違います"));
        const qsizetype objectAt = offsets.at(number);
        static const QRegularExpression streamHead(QStringLiteral("^(\\d+) 0 obj\\s*<<\\s*/Length (\\d+)\\s*>>\\s*stream\\n"));
        const QRegularExpressionMatch head = streamHead.match(QString::fromLatin1(pdf.mid(objectAt, 80)));
        if (!head.hasMatch() || head.captured(1).toInt() != number)
            return fail(error, QStringLiteral("ToUnicodeのストリームが読めません"));
        const qsizetype dataAt = objectAt + head.capturedLength(0);
        const qsizetype length = head.captured(2).toLongLong();
        const qsizetype end = pdf.indexOf("endobj", dataAt + length);
        if (end < 0 || end > xref)
            return fail(error, QStringLiteral("ToUnicodeのストリームが終わりません"));
        const QByteArray map = correctedMap(pdf.mid(dataAt, length), twins, error);
        if (map.isEmpty())
            return false;
        replaced.insert(objectAt, QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map
                                      + "\nendstream\n");
        oldEnd.insert(objectAt, end);
    }
    if (replaced.isEmpty())
        return true;

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    QList<std::pair<qint64, qint64>> shifts; // from this old offset on, this many bytes more
    qsizetype copied = 0;
    qint64 delta = 0;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        out += pdf.mid(copied, it.key() - copied);
        out += it.value();
        copied = oldEnd.value(it.key());
        delta += it.value().size() - (copied - it.key());
        shifts.append({copied, delta});
    }
    out += pdf.mid(copied, xref - copied);
    const qint64 newXref = out.size();
    out += "xref\n0 " + QByteArray::number(objects) + '\n';
    for (int i = 0; i < objects; ++i) {
        qint64 offset = offsets.at(i);
        const bool free = i == 0;
        if (!free) {
            // Moved by every replacement that ended before it in the old file.
            for (const auto &[from, more] : shifts) {
                if (offsets.at(i) >= from)
                    offset = offsets.at(i) + more;
            }
        }
        out += QByteArray::number(offset).rightJustified(10, '0') + (free ? " 65535 f \n" : " 00000 n \n");
    }
    QByteArray trailer = pdf.mid(trailerAt);
    const qsizetype mark = trailer.lastIndexOf("startxref");
    trailer = trailer.left(mark) + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    out += trailer;
    pdf = out;
    return true;
}
