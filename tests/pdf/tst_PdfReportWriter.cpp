#include "common/SafeFile.h"
#include "deadlines/ListReportRows.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"
#include "pdf/PainterCanvas.h"
#include "pdf/PdfReportWriter.h"

#include <QFileDevice>
#include <QImage>
#include <QRawFont>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A register's list with what a page of it can hold: Latin and Japanese in one value, a value
// set smaller to fit, an applicant on two lines, rules between the rows and the columns, and the
// total on the last page.
Report register_(int rows, bool landscape, const QString &thirdTitle = QString())
{
    Report report;
    report.name = QStringLiteral("DataReport1");
    report.title = QStringLiteral("［年金納付期限リスト］");
    report.landscape = landscape;
    report.designWidth = 11000;
    report.header = {{QStringLiteral("［年金納付期限リスト］"), 0, 0, 5000, 16, true, false},
                     {QStringLiteral("2026年12月16日"), 8000, 100, 3000, 10, false, true}};
    report.headerHeight = 700;
    report.columns = {{QStringLiteral("整理番号"), QStringLiteral("（整理番号）"), 0, 1800, false, false},
                      {QStringLiteral("出願人"), QStringLiteral("（出願人）"), 1800, 3200, true, false},
                      {QStringLiteral("発明の名称"), QStringLiteral("（発明の名称）"), 5000, 3600, false, false},
                      {QStringLiteral("納付年分"), QStringLiteral("（納付年分）"), 8600, 900, false, true},
                      {QStringLiteral("納付期限日"), QStringLiteral("（納付期限日）"), 9500, 1500, false, false}};
    report.headerRule = {0, 11000};
    report.rowRule = {0, 11000};
    report.columnLines = true;
    report.pageNumberLeft = 10000;
    report.pageNumberSuffix = QStringLiteral(" 頁");
    report.totalInFooter = true;
    QList<QList<QVariant>> values;
    for (int row = 0; row < rows; ++row) {
        const QString applicant = row % 3 == 0 ? QStringLiteral("株式会社アルファテクノ\n大和化学工業株式会社 (Yamato Chemical)")
                                               : QStringLiteral("𠮷野産業株式会社 方");
        const QString title = row % 2 ? QStringLiteral("樹脂組成物及びその製造方法並びに記録媒体と情報処理用プログラム") : QStringLiteral("Office efficiency ～ 燃料電池");
        values.append({QStringLiteral("P2024-%1").arg(row, 4, 10, QLatin1Char('0')), applicant, row == 2 && !thirdTitle.isEmpty() ? thirdTitle : title, row % 10 + 1,
                       QStringLiteral("2026-%1-15").arg(row % 12 + 1, 2, 10, QLatin1Char('0'))});
    }
    report.rows = ReportRows(std::make_shared<ListReportRows>(values));
    return report;
}

// The dark pixels of a page: where there is ink.
QList<QPoint> ink(const QImage &page)
{
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    QList<QPoint> points;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < 128)
                points.append(QPoint(x, y));
        }
    }
    return points;
}

// The share of the ink points that the other page has within a pixel of them.
double sharedInk(const QList<QPoint> &points, const QImage &other)
{
    const QImage gray = other.convertToFormat(QImage::Format_Grayscale8);
    qsizetype shared = 0;
    for (const QPoint &p : points) {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy) {
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                found = gray.rect().contains(q) && gray.pixelColor(q).lightness() < 160;
            }
        }
        shared += found;
    }
    return points.isEmpty() ? 0 : double(shared) / double(points.size());
}

// Draws a page of a PDF at a resolution in gray, with poppler or with mupdf.
QImage drawnPage(const QString &consumer, const QString &path, int page, int dpi, const QString &out, QString *complaint)
{
    QProcess drawing;
    const QString number = QString::number(page + 1);
    QString image = out + QStringLiteral(".pgm");
    if (consumer == QStringLiteral("poppler"))
        drawing.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"), number,
                                                   QStringLiteral("-l"), number, QStringLiteral("-singlefile"), path, out});
    else
        drawing.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-N"), QStringLiteral("-A"), QStringLiteral("0"), QStringLiteral("-r"), QString::number(dpi),
                                                 QStringLiteral("-c"), QStringLiteral("gray"), QStringLiteral("-o"), image, path, number});
    if (!drawing.waitForFinished() || drawing.exitCode() != 0) {
        *complaint = consumer + QStringLiteral(" failed: ") + QString::fromUtf8(drawing.readAllStandardError());
        return {};
    }
    *complaint = QString::fromUtf8(drawing.readAllStandardError());
    return QImage(image);
}

// The python of Debian, which has fontTools, before any other on the path.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Reads every font program in a folder with fontTools: each table of a TrueType font, each
// glyph's outline of a CFF; a line a font: its kind, its glyphs, whether it holds hints.
const char *const kReadFonts = R"(
import glob, io, sys
from fontTools.ttLib import TTFont
from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen
for path in sorted(glob.glob(sys.argv[1] + '/font-*')):
    if path.endswith('.ttf'):
        font = TTFont(path)
        for tag in font.keys():
            font[tag]
        glyf = font['glyf']
        inked = 0
        for name in font.getGlyphOrder():
            coordinates, ends, flags = glyf[name].getCoordinates(glyf)
            inked += len(coordinates) > 0
        assert font['maxp'].numGlyphs == len(font.getGlyphOrder())
        assert font['head'].created > 0 and font['head'].modified > 0
        hinted = 'fpgm' in font and 'prep' in font
        print('truetype', len(font.getGlyphOrder()), inked, int(hinted))
    elif path.endswith('.cid') or path.endswith('.cff'):
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(open(path, 'rb').read()), None)
        top = cff.topDictIndex[0]
        assert hasattr(top, 'ROS'), 'not keyed by CIDs'
        inked = 0
        hinted = False
        for name in top.charset:
            charstring = top.CharStrings[name]
            pen = BoundsPen(None)
            charstring.draw(pen)
            inked += pen.bounds is not None
            hinted = hinted or any(op in charstring.program for op in ('hstem', 'vstem', 'hstemhm', 'vstemhm', 'hintmask'))
        blues = all(hasattr(fd.Private, 'BlueValues') for fd in top.FDArray)
        print('cff', len(top.charset), inked, int(hinted and blues))
    else:
        print('other', path)
)";

} // namespace

class TestPdfReportWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_out{QDir::tempPath() + QStringLiteral("/pdfwriter-XXXXXX")};

private slots:
    // The file draws each page as the preview paints it: the same glyphs of the same faces at
    // the same places, the same lines. poppler draws the file at 100 dpi, the painter the page.
    void pagesDrawAsThePreviewPaintsThem_data()
    {
        QTest::addColumn<QString>("consumer");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("lastPage");
        for (const QString &consumer : {QStringLiteral("poppler"), QStringLiteral("mupdf")}) {
            QTest::addRow("%s: first page, with the report header", qPrintable(consumer)) << consumer << false << false;
            QTest::addRow("%s: last page, with the total", qPrintable(consumer)) << consumer << false << true;
            QTest::addRow("%s: landscape", qPrintable(consumer)) << consumer << true << false;
        }
    }
    void pagesDrawAsThePreviewPaintsThem()
    {
        QFETCH(QString, consumer);
        QFETCH(bool, landscape);
        QFETCH(bool, lastPage);
        const Report report = register_(45, landscape);
        const QPageLayout layout = ReportPdf::pageLayout(report);
        const QRectF printable = layout.paintRect(QPageLayout::Point);
        const ReportLayout pages(report, ReportPdf::printableTwips(report));
        QVERIFY(pages.pageCount() > 1);
        const int page = lastPage ? pages.pageCount() - 1 : 0;
        const QString path = m_out.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        QString error;
        QVERIFY2(ReportPdf::write(report, path, &error), qPrintable(error));

        const int dpi = 100;
        QString complaint;
        const QImage drawn = drawnPage(consumer, path, page, dpi, m_out.filePath(QStringLiteral("drawn")), &complaint);
        QCOMPARE(complaint, QString());
        QVERIFY(!drawn.isNull());

        const QRectF full = layout.fullRect(QPageLayout::Point);
        QCOMPARE(drawn.size(), QSize(qCeil(full.width() * dpi / 72), qCeil(full.height() * dpi / 72)));
        QImage painted(drawn.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.scale(dpi / 72.0, dpi / 72.0);
            painter.translate(printable.topLeft());
            painter.scale(1 / 20.0, 1 / 20.0);
            pages.paintPage(painter, page);
        }
        const QList<QPoint> drawnInk = ink(drawn);
        const QList<QPoint> paintedInk = ink(painted);
        QVERIFY2(paintedInk.size() > 5000, qPrintable(QString::number(paintedInk.size())));
        const double ofDrawn = sharedInk(drawnInk, painted);
        const double ofPainted = sharedInk(paintedInk, drawn);
        QVERIFY2(ofDrawn > 0.97 && ofPainted > 0.97, qPrintable(QStringLiteral("%1 %2").arg(ofDrawn).arg(ofPainted)));
    }

    // A value of some 4,000 characters makes a row taller than a page: it goes on over the
    // next pages, its cells split between lines, the row's docket and dates beside each part;
    // every word lies inside the printable area, above the page footer, and the rows after it
    // follow it.
    void aRowTallerThanAPageGoesOnOverTheNext()
    {
        // Hiragana that no other text of the report holds, in an order that never repeats
        // itself over a line: the value reads back in its order or not at all.
        const QString kana = QStringLiteral("あいうえおかきくけこさしすせたちつてなぬねはひふへほまみむめもやゆよらりるれろわをん");
        QString value;
        for (int i = 0; value.size() < 4000; ++i)
            value += kana.at(i % kana.size()) + QString(kana.at((i * 7 + i / kana.size()) % kana.size()));
        const Report report = register_(6, false, value);
        const QString path = m_out.filePath(QStringLiteral("tall.pdf"));
        QString error;
        QVERIFY2(ReportPdf::write(report, path, &error), qPrintable(error));

        const QPageLayout page = ReportPdf::pageLayout(report);
        const QRectF printable = page.paintRect(QPageLayout::Point);
        const double footerTop = printable.bottom() - ReportLayout::pageFooterTwips / 20.0;
        QProcess bbox;
        bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        QVERIFY(bbox.waitForFinished());
        const QString words = QString::fromUtf8(bbox.readAllStandardOutput());
        const QRegularExpression pageTag(QStringLiteral("<page "));
        const int pages = int(words.count(pageTag));
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QString read;
        QList<int> docketPages;
        int pageNumber = 0;
        const QRegularExpression word(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        for (auto it = word.globalMatch(words); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0) == QStringLiteral("<page ")) {
                ++pageNumber;
                continue;
            }
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            const QString text = m.captured(5);
            QVERIFY2(printable.adjusted(-1, -1, 1, 1).contains(box), qPrintable(text));
            if (text.contains(QStringLiteral("P2024-0002")))
                docketPages.append(pageNumber);
            for (QChar c : text) {
                if (kana.contains(c)) {
                    QVERIFY2(box.bottom() <= footerTop + 1, qPrintable(text));
                    read += c;
                }
            }
        }
        int same = 0;
        while (same < read.size() && same < value.size() && read.at(same) == value.at(same))
            ++same;
        QVERIFY2(read == value, qPrintable(QStringLiteral("%1 of %2 read, the same up to %3: %4 / %5").arg(read.size()).arg(value.size()).arg(same).arg(read.mid(same, 30), value.mid(same, 30))));
        // The docket of the tall row beside each of its parts, and the rows after it.
        // The first page holds the two rows before it, the last the rows after it.
        QList<int> partPages;
        for (int p = 2; p < pages; ++p)
            partPages.append(p);
        QVERIFY2(partPages.size() >= 2, qPrintable(QString::number(pages)));
        QCOMPARE(docketPages, partPages);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString all = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString &docket : {QStringLiteral("P2024-0001"), QStringLiteral("P2024-0003"), QStringLiteral("P2024-0005")})
            QVERIFY2(all.contains(docket), qPrintable(docket));
        QVERIFY(all.indexOf(QStringLiteral("P2024-0003")) > all.lastIndexOf(QStringLiteral("P2024-0002")));
    }

    // A face of CFF outlines keyed by glyph names (URW's Nimbus Sans, as fontconfig may pick for
    // a fallback) keeps its glyph indexes in its subset, which the pages give as CIDs: the
    // file draws its glyphs as a painter does and gives back their text.
    void aFaceOfNamedCffGlyphsDrawsAsPainted()
    {
        const QString face = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
        const QRawFont font(face, 400);
        QVERIFY2(font.isValid(), qPrintable(face));
        QVERIFY(!font.fontTable("CFF ").isEmpty());
        const QString text = QStringLiteral("Harvelon Wqz 2027");
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        QList<QPointF> positions;
        double x = 400;
        for (const QPointF &advance : font.advancesForGlyphIndexes(glyphs)) {
            positions.append(QPointF(x, 1200));
            x += advance.x();
        }
        const QPageLayout layout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        const QString path = m_out.filePath(QStringLiteral("named.pdf"));
        QString error;
        QVERIFY2(SafeFile::writeWith(
                     path,
                     [&](QFileDevice &file, QString *failure) {
                         PdfReportWriter pdf(file, QStringLiteral("named"), layout);
                         pdf.drawGlyphs(font, glyphs, positions);
                         pdf.endPage();
                         return pdf.finish(failure);
                     },
                     &error),
                 qPrintable(error));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished());
        QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).trimmed(), text);

        const int dpi = 100;
        QString complaint;
        const QImage drawn = drawnPage(QStringLiteral("poppler"), path, 0, dpi, m_out.filePath(QStringLiteral("named")), &complaint);
        QCOMPARE(complaint, QString());
        QImage painted(drawn.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.scale(dpi / 72.0, dpi / 72.0);
            painter.translate(layout.paintRect(QPageLayout::Point).topLeft());
            painter.scale(1 / 20.0, 1 / 20.0);
            PainterCanvas canvas(painter);
            canvas.drawGlyphs(font, glyphs, positions);
        }
        const QList<QPoint> paintedInk = ink(painted);
        QVERIFY(paintedInk.size() > 500);
        const double ofDrawn = sharedInk(ink(drawn), painted);
        const double ofPainted = sharedInk(paintedInk, drawn);
        QVERIFY2(ofDrawn > 0.97 && ofPainted > 0.97, qPrintable(QStringLiteral("%1 %2").arg(ofDrawn).arg(ofPainted)));
    }

    // Every font the file embeds is a font program that fontTools reads whole: the TrueType
    // face with its tables, hints and every glyph's points, the CFF faces keyed by CIDs with
    // every outline and their hints. Each subset is named by its own tag.
    void embeddedFontsAreWholeFontPrograms()
    {
        const QString path = m_out.filePath(QStringLiteral("fonts.pdf"));
        QString error;
        QVERIFY2(ReportPdf::write(register_(45, false), path, &error), qPrintable(error));
        const QString fonts = m_out.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        QProcess extract;
        extract.setWorkingDirectory(fonts);
        extract.start(QStringLiteral("mutool"), {QStringLiteral("extract"), path});
        QVERIFY(extract.waitForFinished());
        QCOMPARE(extract.exitCode(), 0);
        QProcess reading;
        reading.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kReadFonts), fonts});
        QVERIFY(reading.waitForFinished(60000));
        QVERIFY2(reading.exitCode() == 0, reading.readAllStandardError().constData());
        const QStringList read = QString::fromUtf8(reading.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // DejaVu Sans regular and bold (the total), Noto Sans CJK JP regular and bold.
        QVERIFY2(read.size() == 4, qPrintable(read.join(u'|')));
        int cff = 0;
        for (const QString &font : read) {
            const QStringList fields = font.split(u' ');
            QVERIFY2(fields.size() == 4 && fields.at(0) != QStringLiteral("other"), qPrintable(font));
            cff += fields.at(0) == QStringLiteral("cff");
            // The glyphs drawn and the missing glyph, each with its outline but the spaces.
            QVERIFY2(fields.at(1).toInt() > 2 && fields.at(2).toInt() >= fields.at(1).toInt() - 3, qPrintable(font));
            QVERIFY2(fields.at(3) == QStringLiteral("1"), qPrintable(font + QStringLiteral(": no hints")));
        }
        QCOMPARE(cff, 2);

        // The tags: the same subset gives the same, another subset of the same face another.
        const auto baseFonts = [](const QString &file) {
            QProcess pdffonts;
            pdffonts.start(QStringLiteral("pdffonts"), {file});
            pdffonts.waitForFinished();
            QStringList names;
            const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString &line : lines.mid(2))
                names.append(line.section(u' ', 0, 0));
            names.sort();
            return names;
        };
        const QStringList names = baseFonts(path);
        QCOMPARE(names.size(), 4);
        for (const QString &name : names)
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+[A-Za-z-]+$")).match(name).hasMatch(), qPrintable(name));
        const QString again = m_out.filePath(QStringLiteral("again.pdf"));
        const QString other = m_out.filePath(QStringLiteral("other.pdf"));
        QVERIFY(ReportPdf::write(register_(45, false), again, &error));
        // The other draws a few more glyphs of each face.
        Report more = register_(45, false);
        more.header.append({QStringLiteral("別件 Zq"), 6000, 0, 3000, 10, false, false});
        more.header.append({QStringLiteral("別件 Zq"), 6000, 300, 3000, 10, true, false});
        QVERIFY(ReportPdf::write(more, other, &error));
        QCOMPARE(baseFonts(again), names);
        const QStringList otherNames = baseFonts(other);
        QCOMPARE(otherNames.size(), 4);
        for (const QString &name : otherNames)
            QVERIFY2(!names.contains(name), qPrintable(name));
    }
};

QTEST_MAIN(TestPdfReportWriter)
#include "tst_PdfReportWriter.moc"
