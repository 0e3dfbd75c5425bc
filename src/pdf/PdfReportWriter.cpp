/*
 * Turns drawing calls into a PDF file that is written front to back while the pages are drawn.
 * Drawing adds operators to m_content, the current page's stream, while finished objects go
 * through put into m_buffer and from there to the file. endPage closes one page and opens the
 * next; fonts, shared resources, the page tree and the cross-reference table wait for finish, when
 * it is known what the pages used. Objects may refer to numbers that are reserved but not yet
 * written, as m_offsets records where each one lands. The first failure stays in m_failure, stops
 * further writing to the file and is reported by finish.
 */
#include "pdf/PdfReportWriter.h"

#include "common/SafeFile.h"
#include "pdf/PdfFontSubset.h"
#include "pdf/PdfText.h"

#include <QDateTime>
#include <QFileDevice>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>

#include <zlib.h>

#include <charconv>
#include <cmath>

namespace {

// The objects whose numbers are fixed; the pages and the fonts follow them.
constexpr int kCatalog = 1;
// The page tree and the resources are written by finish, yet each page names them as it ends, so
// their numbers must be known from the start.
constexpr int kPages = 2;
constexpr int kResources = 3;

// Bytes held before they are written to the file.
constexpr qsizetype kBufferBytes = 1 << 18;

// A glyph is placed apart from where the one before it leaves the pen when they differ by more
// than this, in twips (a fiftieth of a point).
constexpr double kPlacingTolerance = 0.25;

// A number with at most two decimals, as short as it can be written.
void appendNumber(QByteArray &out, double value)
{
    // The value is rounded once, as a whole number of hundredths, and the digits are taken from
    // that: 3.07 gives 307, then 3 and 7, written 3.07; 12.5 gives 1250 and is written 12.5, its
    // last zero dropped.
    const long long hundredths = std::llround(value * 100);
    char digits[32];
    long long whole = hundredths / 100;
    int fraction = int(std::llabs(hundredths % 100));
    // Division drops the sign when the whole part is 0: -0.25 gives -25 hundredths, whole 0 and
    // fraction 25, so the minus is written here.
    if (hundredths < 0 && whole == 0)
        out.append('-');
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    out.append(digits, end - digits);
    if (fraction != 0) {
        out.append('.');
        out.append(char('0' + fraction / 10));
        if (fraction % 10)
            out.append(char('0' + fraction % 10));
    }
}

// A number as appendNumber writes it.
double rounded(double value)
{
    // Positions kept in m_line and in the pen go through this, so that they match what a reader
    // adds up from the file and rounding errors do not pile up along a page.
    return double(std::llround(value * 100)) / 100;
}

void appendInteger(QByteArray &out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendGlyph(QByteArray &out, quint16 number)
{
    // The fonts use Identity-H, which reads two bytes a code, so a glyph always takes four digits:
    // glyph 419 is written 01A3.
    static const char hex[] = "0123456789ABCDEF";
    const char code[4] = {hex[number >> 12], hex[(number >> 8) & 15], hex[(number >> 4) & 15], hex[number & 15]};
    out.append(code, 4);
}

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// A text string of the document's information, in UTF-16 with its byte order mark.
QByteArray textString(const QString &text)
{
    return "<FEFF" + pdfUtf16Hex(text) + '>';
}

} // namespace

// Writes the head of the file and opens the first page's content, so drawing can begin at once.
// m_offsets starts with the free entry 0 and the three fixed objects; reserveObject numbers those
// that follow.
PdfReportWriter::PdfReportWriter(QFileDevice &file, const QString &title, const QPageLayout &page)
    : m_file(file)
    , m_offsets(kResources + 1, -1)
    , m_media(page.fullRect(QPageLayout::Point))
    , m_deflate(std::make_unique<z_stream_s>())
{
    const QRectF printable = page.paintRect(QPageLayout::Point);
    // PDF measures upwards from the bottom of the sheet, the layout downwards from its top: on a
    // sheet 842 points high with a printable top of 36, the origin's y is 806.
    m_origin = QPointF(printable.left(), m_media.height() - printable.top());
    if (deflateInit(m_deflate.get(), Z_BEST_SPEED) != Z_OK)
        m_failure = QStringLiteral("圧縮を始められませんでした。");
    // The second line is a comment of bytes above 127, by which transfer tools take the file as
    // binary.
    put(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    writeObject(kCatalog, "<< /Type /Catalog /Pages " + reference(kPages) + " >>");
    m_infoObject = reserveObject();
    writeObject(m_infoObject, "<< /Title " + textString(title) + " /Creator (Harvelon) /Producer (Harvelon) /CreationDate (D:"
                                  + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>");
    beginPageContent();
}

PdfReportWriter::~PdfReportWriter()
{
    deflateEnd(m_deflate.get());
}

int PdfReportWriter::reserveObject()
{
    // The number is the entry's place in m_offsets; -1 stands there until writeObject sets the
    // offset. A number that is referred to must be written before the file ends.
    m_offsets.append(-1);
    return int(m_offsets.size()) - 1;
}

void PdfReportWriter::writeObject(int number, const QByteArray &body)
{
    // The offset counts the bytes flushed and those still held, so it must be taken before put,
    // which adds the object: with 262144 flushed and 100 held it is 262244.
    m_offsets[number] = m_written + m_buffer.size();
    QByteArray object = QByteArray::number(number) + " 0 obj\n";
    object += body;
    object += "\nendobj\n";
    put(object);
}

void PdfReportWriter::writeStream(int number, const QByteArray &entries, const QByteArray &data)
{
    const QByteArray packed = compressed(data);
    // Length is that of the packed bytes, so the data has to be compressed before the dictionary
    // is written.
    writeObject(number, "<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode" + entries + " >>\nstream\n" + packed
                            + "\nendstream");
}

void PdfReportWriter::put(const QByteArray &bytes)
{
    m_buffer += bytes;
    if (m_buffer.size() >= kBufferBytes)
        flush();
}

void PdfReportWriter::flush()
{
    // After a failure nothing more is written, and the first reason is kept; the file's own
    // message serves only when SafeFile::put left none.
    if (m_failure.isEmpty() && !SafeFile::put(m_file, m_buffer.constData(), m_buffer.size(), &m_failure) && m_failure.isEmpty())
        m_failure = m_file.errorString();
    // Counted even when the write failed or was skipped, so the offsets stay consistent while the
    // buffer is emptied.
    m_written += m_buffer.size();
    m_buffer.resize(0);
}

QByteArray PdfReportWriter::compressed(const QByteArray &data)
{
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can take
    // all the data and end the stream. The one z_stream is reset for each use rather than set up
    // anew.
    QByteArray out(qsizetype(deflateBound(m_deflate.get(), uLong(data.size()))), Qt::Uninitialized);
    deflateReset(m_deflate.get());
    m_deflate->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    m_deflate->avail_in = uInt(data.size());
    m_deflate->next_out = reinterpret_cast<Bytef *>(out.data());
    m_deflate->avail_out = uInt(out.size());
    if (deflate(m_deflate.get(), Z_FINISH) != Z_STREAM_END && m_failure.isEmpty())
        m_failure = QStringLiteral("頁を圧縮できませんでした。");
    out.resize(qsizetype(m_deflate->total_out));
    return out;
}

void PdfReportWriter::beginPageContent()
{
    // The matrix scales twips to points (20 to a point) and turns y downwards. With the origin at
    // 36, 806, the place 1440, 720 lands at 72 + 36 = 108 and 806 - 36 = 770 points. The line
    // width that follows is thus in twips too, and 2 J lets line ends reach past by half a width,
    // which closes corners.
    m_content.resize(0);
    // Twips from the printable area's top left, y downwards, as the report is laid out.
    m_content += "0.05 0 0 -0.05 ";
    appendNumber(m_content, m_origin.x());
    m_content += ' ';
    appendNumber(m_content, m_origin.y());
    m_content += " cm ";
    appendNumber(m_content, lineTwips);
    m_content += " w 2 J\n";
}

void PdfReportWriter::endPage()
{
    // An open text object must end in the page's own stream, as the next page starts with fresh
    // content.
    endText();
    const int page = reserveObject();
    const int content = reserveObject();
    QByteArray media("[0 0 ");
    appendNumber(media, m_media.width());
    media += ' ';
    appendNumber(media, m_media.height());
    media += ']';
    writeObject(page, "<< /Type /Page /Parent " + reference(kPages) + " /MediaBox " + media + " /Resources " + reference(kResources)
                          + " /Contents " + reference(content) + " >>");
    writeStream(content, QByteArray(), m_content);
    // The order of this list is the order of the pages in the file. What is drawn after the last
    // endPage is left out, since finish does not write m_content.
    m_pageObjects.append(page);
    beginPageContent();
}

int PdfReportWriter::fontOf(const QRawFont &font)
{
    // Text mostly comes in runs of one font, so the last one used is tried before the search.
    if (m_lastUse >= 0 && m_fontUses.at(m_lastUse).font == font)
        return m_fontUses.at(m_lastUse).face;
    for (qsizetype i = 0; i < m_fontUses.size(); ++i) {
        if (m_fontUses.at(i).font == font) {
            m_lastUse = int(i);
            return m_fontUses.at(i).face;
        }
    }
    // The same face at another size is the same font in the file.
    const QString key = font.familyName() + u'\n' + font.styleName() + u'\n' + QString::number(font.weight()) + u'\n'
                        + QString::number(int(font.style()));
    // m_faces, m_faceKeys and m_faceObjects share one index, which is also the number in the
    // font's name (/F0, /F1), so they must grow together. The font's object is only reserved here,
    // as its subset is not known until the pages are drawn.
    int face = int(m_faceKeys.indexOf(key));
    if (face < 0) {
        face = int(m_faces.size());
        m_faces.push_back(std::make_unique<PdfFontSubset>(font));
        m_faceKeys.append(key);
        m_faceObjects.append(reserveObject());
    }
    m_fontUses.append({font, face});
    m_lastUse = int(m_fontUses.size()) - 1;
    return face;
}

void PdfReportWriter::drawGlyphs(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions)
{
    drawGlyphsOf(font, 0, glyphs, positions);
}

void PdfReportWriter::drawTwins(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions,
                                const QList<char32_t> &drawnAs)
{
    // Glyphs one after another that draw from one font of the file are drawn together.
    PdfFontSubset &subset = *m_faces[fontOf(font)];
    // Going one step past the end with next at -1, which no variant has, draws the last stretch.
    // With drawnAs 0, 0, 〜, 0 and variant 1 for the twin, the calls are glyphs 0 and 1 in variant
    // 0, glyph 2 in variant 1 and glyph 3 in variant 0. drawnAs must have an entry for each glyph.
    qsizetype from = 0;
    int variant = 0;
    for (qsizetype i = 0; i <= glyphs.size(); ++i) {
        const int next = i == glyphs.size() ? -1 : drawnAs.at(i) == 0 ? 0 : subset.variantOf(glyphs.at(i), drawnAs.at(i));
        if (i > from && next != variant) {
            drawGlyphsOf(font, variant, glyphs.mid(from, i - from), positions.mid(from, i - from));
            from = i;
        }
        variant = next;
    }
}

void PdfReportWriter::drawGlyphsOf(const QRawFont &font, int variant, const QList<quint32> &glyphs, const QList<QPointF> &positions)
{
    if (glyphs.isEmpty())
        return;
    const int face = fontOf(font);
    PdfFontSubset &subset = *m_faces[face];
    const double size = font.pixelSize();
    beginText();
    // Face and variant are packed into one number for the comparison: face 2 in variant 1 is
    // 65538, shown in the page as /F2_1.
    const int textFont = face | variant << 16;
    if (textFont != m_textFont || size != m_textSize) {
        m_content += "/F";
        appendInteger(m_content, face);
        if (variant > 0) {
            m_content += '_';
            appendInteger(m_content, variant);
        }
        m_content += ' ';
        appendNumber(m_content, size);
        m_content += " Tf\n";
        m_textFont = textFont;
        m_textSize = size;
    }
    // A line of glyphs is one array: each glyph follows the one before it by its advance, unless
    // a number in between moves it, in thousandths of the size, to the left.
    double pen = 0;
    bool inLine = false;
    int advance = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF &at = positions.at(i);
        if (!inLine || std::abs(at.y() - m_line.y()) > kPlacingTolerance) {
            if (inLine)
                m_content += ">] TJ\n";
            moveLineTo(at);
            m_content += "[<";
            pen = m_line.x();
            inLine = true;
        } else {
            // The pen follows the reader's: at size 200 an advance of 500 moves it by 100 twips.
            // If the next glyph lies 3 twips further on, the shift is -3 * 1000 / 200 = -15, and
            // taking the rounded shift off the pen moves it by those same 3 twips.
            pen += advance * size / 1000;
            const double off = at.x() - pen;
            if (std::abs(off) > kPlacingTolerance) {
                const double shift = rounded(-off * 1000 / size);
                m_content += "> ";
                appendNumber(m_content, shift);
                m_content += " <";
                pen -= shift * size / 1000;
            }
        }
        // A glyph's code is its index in the face, which the file keeps as its CID.
        appendGlyph(m_content, quint16(glyphs.at(i)));
        // Taking the advance also puts the glyph into the subset; a glyph drawn without this would
        // be missing from the embedded font and its widths.
        advance = subset.use(glyphs.at(i));
    }
    m_content += ">] TJ\n";
}

void PdfReportWriter::beginText()
{
    if (m_inText)
        return;
    m_content += "BT\n";
    m_inText = true;
    // No font has this number, so the first glyphs of a text object name their font and size
    // again; on a new page nothing has set them yet.
    m_textFont = -1;
    m_lineSet = false;
}

void PdfReportWriter::moveLineTo(const QPointF &at)
{
    // The text space is turned upright again once a text object; lines after the first move
    // from the one before, upwards in the text space being upwards on the page.
    if (!m_lineSet) {
        m_line = QPointF(rounded(at.x()), rounded(at.y()));
        // The page's matrix has y running downwards, which would draw glyphs upside down; the -1
        // turns them back.
        m_content += "1 0 0 -1 ";
        appendNumber(m_content, m_line.x());
        m_content += ' ';
        appendNumber(m_content, m_line.y());
        m_content += " Tm ";
        m_lineSet = true;
        return;
    }
    // Td counts from the start of the previous line, not from the end of its glyphs, which is why
    // m_line holds that start. From 100, 200 to 100, 440 the move is 0, 240, written as 0 -240 Td.
    // Adding the rounded move keeps m_line where the reader has it.
    const QPointF move(rounded(at.x() - m_line.x()), rounded(at.y() - m_line.y()));
    m_line += move;
    appendNumber(m_content, move.x());
    m_content += ' ';
    appendNumber(m_content, -move.y());
    m_content += " Td ";
}

void PdfReportWriter::endText()
{
    if (m_inText)
        m_content += "ET\n";
    m_inText = false;
}

void PdfReportWriter::drawLines(const QLineF *lines, qsizetype count)
{
    if (count == 0)
        return;
    // Paths may not be built inside a text object, so it is closed first; the next glyphs open
    // another.
    endText();
    for (qsizetype i = 0; i < count; ++i) {
        appendNumber(m_content, lines[i].x1());
        m_content += ' ';
        appendNumber(m_content, lines[i].y1());
        m_content += " m ";
        appendNumber(m_content, lines[i].x2());
        m_content += ' ';
        appendNumber(m_content, lines[i].y2());
        m_content += " l\n";
    }
    // One stroke draws the segments of the whole call.
    m_content += "S\n";
}

void PdfReportWriter::drawRect(const QRectF &rect)
{
    endText();
    appendNumber(m_content, rect.x());
    m_content += ' ';
    appendNumber(m_content, rect.y());
    m_content += ' ';
    appendNumber(m_content, rect.width());
    m_content += ' ';
    appendNumber(m_content, rect.height());
    m_content += " re S\n";
}

void PdfReportWriter::drawImage(const QRectF &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    endText();
    // Rows of RGB samples from the top; transparency is painted over white, as on paper.
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray samples;
    samples.reserve(qsizetype(opaque.width()) * opaque.height() * 3);
    // Rows are copied one by one because QImage pads them to four bytes: a row 5 pixels wide has
    // 15 bytes of samples but takes 16, and PDF expects no padding.
    for (int y = 0; y < opaque.height(); ++y)
        samples.append(reinterpret_cast<const char *>(opaque.constScanLine(y)), qsizetype(opaque.width()) * 3);
    // The image goes out as an object of its own at once, while the page's operators are still
    // gathering in m_content, so its samples need not be held until the page ends.
    const int object = reserveObject();
    writeStream(object, " /Type /XObject /Subtype /Image /Width " + QByteArray::number(opaque.width()) + " /Height "
                            + QByteArray::number(opaque.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                samples);
    // Names count through the whole document, not the page, because the pages share one resource
    // dictionary.
    const QByteArray name = "/Im" + QByteArray::number(m_imageCount++);
    m_images += ' ' + name + ' ' + reference(object);
    // The image fills the unit square from its bottom row up; the page runs downwards.
    m_content += "q ";
    // For a rectangle at 100, 200 that is 300 wide and 400 high the matrix is 300 0 0 -400 100
    // 600: the square's bottom left lands at 100, 600 and its top left at 100, 200. q and Q keep
    // the matrix from what is drawn next.
    appendNumber(m_content, rect.width());
    m_content += " 0 0 ";
    appendNumber(m_content, -rect.height());
    m_content += ' ';
    appendNumber(m_content, rect.x());
    m_content += ' ';
    appendNumber(m_content, rect.bottom());
    m_content += " cm " + name + " Do Q\n";
}

// Must follow the last endPage, since the fonts are cut down to the glyphs used by then. If a font
// cannot be embedded the rest is still put together, but flush writes none of it.
bool PdfReportWriter::finish(QString *error)
{
    QByteArray fonts;
    for (std::size_t face = 0; face < m_faces.size() && m_failure.isEmpty(); ++face) {
        const PdfFontSubset &subset = *m_faces[face];
        PdfFontSubset::Embedding embedding;
        if (!subset.embed(&embedding, &m_failure))
            break;
        const QByteArray name = '/' + embedding.baseFont;
        const int descendant = reserveObject();
        const int descriptor = reserveObject();
        const int program = reserveObject();
        const int toUnicode = reserveObject();
        // Only a TrueType program has its glyphs renumbered and needs the map from codes to new
        // indexes; 0 serves as none, since object 0 is not a real object.
        const int cidToGid = embedding.cidToGidMap.isEmpty() ? 0 : reserveObject();
        writeObject(m_faceObjects.at(qsizetype(face)), "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
                                                          + reference(descendant) + "] /ToUnicode " + reference(toUnicode) + " >>");
        writeObject(descendant, "<< /Type /Font /Subtype " + embedding.cidFontSubtype + " /BaseFont " + name
                                    + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                                    + reference(descriptor) + (cidToGid ? " /CIDToGIDMap " + reference(cidToGid) : QByteArray()) + " /W "
                                    + subset.widths() + " >>");
        writeObject(descriptor, "<< /Type /FontDescriptor /FontName " + name + ' ' + embedding.descriptorEntries + ' ' + embedding.programKey
                                    + ' ' + reference(program) + " >>");
        writeStream(program, embedding.programEntries, embedding.program);
        writeStream(toUnicode, QByteArray(), subset.toUnicode(0));
        if (cidToGid)
            writeStream(cidToGid, QByteArray(), embedding.cidToGidMap);
        fonts += " /F" + QByteArray::number(qulonglong(face)) + ' ' + reference(m_faceObjects.at(qsizetype(face)));
        // A twin of a glyph is the same glyph of the same program, under a map that names it
        // for the other character.
        for (int variant = 1; variant <= subset.variantCount(); ++variant) {
            // The variant shares the descendant font, and with it program and widths, so only a
            // small font dictionary and its text map are added.
            const int font = reserveObject();
            const int variantMap = reserveObject();
            writeObject(font, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
                                  + reference(descendant) + "] /ToUnicode " + reference(variantMap) + " >>");
            writeStream(variantMap, QByteArray(), subset.toUnicode(variant));
            fonts += " /F" + QByteArray::number(qulonglong(face)) + '_' + QByteArray::number(variant) + ' ' + reference(font);
        }
    }
    writeObject(kResources, "<< /Font <<" + fonts + " >> /XObject <<" + m_images + " >> /ProcSet [/PDF /Text /ImageC] >>");
    QByteArray kids;
    kids.reserve(m_pageObjects.size() * 12);
    for (int page : std::as_const(m_pageObjects)) {
        appendInteger(kids, page);
        kids += " 0 R ";
    }
    writeObject(kPages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pageObjects.size()) + " >>");

    // Taken before the table is put, this is the offset that startxref gives and from which a
    // reader begins.
    const qint64 table = m_written + m_buffer.size();
    // An entry is exactly 20 bytes, ten digits and ten more with the line end, because readers
    // reach entry n by counting bytes. Entry 0 heads the list of free objects, so the loop starts
    // at 1.
    QByteArray xref = "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
    for (qsizetype i = 1; i < m_offsets.size(); ++i)
        xref += QByteArray::number(std::max<qint64>(m_offsets.at(i), 0)).rightJustified(10, '0') + " 00000 n \n";
    put(xref + "trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root " + reference(kCatalog) + " /Info "
        + reference(m_infoObject) + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    // Most of the tail may still be held in the buffer, and a write that fails here has to be
    // known before the result is given.
    flush();
    if (!m_failure.isEmpty() && error)
        *error = m_failure;
    return m_failure.isEmpty();
}
