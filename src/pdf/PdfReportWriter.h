#pragma once

#include "pdf/ReportCanvas.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class PdfFontSubset;
class QFileDevice;
struct z_stream_s;

// Writes a report as a PDF file of Harvelon's own: each page is compressed and written to the
// file as soon as it is painted, so that memory does not grow with the pages; the fonts (their
// used glyphs alone, with maps that give back the drawn text), the list of pages and the
// cross-reference table follow the last page. A long report repeats a few thousand glyphs on
// every page: a page is glyph numbers and positions, written without going through a painter.
class PdfReportWriter : public ReportCanvas
{
public:
    // file: the file being filled (SafeFile::writeWith); title: the document's title.
    PdfReportWriter(QFileDevice &file, const QString &title, const QPageLayout &page);
    ~PdfReportWriter() override;

    // Ends the page painted since the last: writes it.
    void endPage();
    // Writes what follows the pages: the fonts, the list of pages, the cross-reference table.
    // False with the reason when any write failed, or a font could not be subset.
    bool finish(QString *error);
    // Whether every write so far succeeded: painting on after a failure is wasted.
    bool isWriting() const { return m_failure.isEmpty(); }

    void drawGlyphs(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions) override;
    void drawLines(const QLineF *lines, qsizetype count) override;
    void drawRect(const QRectF &rect) override;
    // Each picture is written once where it is drawn, as an image of the file's own.
    void drawImage(const QRectF &rect, const QImage &image) override;
    void drawTwins(const QRawFont &font, const QList<quint32> &glyphs, const QList<QPointF> &positions,
                   const QList<char32_t> &drawnAs) override;

private:
    int reserveObject();
    void writeObject(int number, const QByteArray &body);
    void writeStream(int number, const QByteArray &entries, const QByteArray &data);
    void put(const QByteArray &bytes);
    void flush();
    QByteArray compressed(const QByteArray &data);
    void beginPageContent();
    // Glyphs of a font of the file: the face's own (variant 0), or one that names twins.
    void drawGlyphsOf(const QRawFont &font, int variant, const QList<quint32> &glyphs, const QList<QPointF> &positions);
    // Opens a text object, if none is open.
    void beginText();
    // Starts a line of text at a point; the text object must be open.
    void moveLineTo(const QPointF &at);
    // Closes the open text object, if any: lines are drawn outside.
    void endText();
    // The font number of the face that draws with font, taken in when first used.
    int fontOf(const QRawFont &font);

    QFileDevice &m_file;
    QString m_failure;
    QByteArray m_buffer;  // written to the file when it grows large
    qint64 m_written = 0; // bytes in the file
    QList<qint64> m_offsets; // of the objects by number; -1 until written
    QRectF m_media;       // points
    QPointF m_origin;     // the printable area's top left, in points from the page's bottom left
    int m_infoObject = 0;

    QByteArray m_content; // of the page being painted
    // The text object open on the page, its font (the face, and its variant above 16 bits) and
    // size, and the start of its line in twips.
    bool m_inText = false;
    int m_textFont = -1;
    double m_textSize = 0;
    bool m_lineSet = false;
    QPointF m_line;
    QList<int> m_pageObjects;

    struct FontUse
    {
        QRawFont font;
        int face;
    };
    QList<FontUse> m_fontUses; // every raw font seen, by face
    int m_lastUse = -1;
    std::vector<std::unique_ptr<PdfFontSubset>> m_faces;
    QList<QString> m_faceKeys;
    QList<int> m_faceObjects;
    QByteArray m_images; // the resources' entries of the pictures drawn
    int m_imageCount = 0;

    std::unique_ptr<z_stream_s> m_deflate;
};
