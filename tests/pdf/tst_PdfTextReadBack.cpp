#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"
#include "search/DocumentPages.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The text of a PDF as poppler extracts it, exactly: what a reader copies or searches.
QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A report that prints the given lines in its header, one under the other, on an A4 page.
Report linesReport(const QStringList &lines)
{
    Report report;
    report.name = QStringLiteral("DataReport6");
    report.title = QStringLiteral("文字の試験");
    report.designWidth = 11400;
    report.headerHeight = 400 * int(lines.size()) + 200;
    // The first line bold, as a title: each face is a font of its own in the file, with a map
    // of its own.
    for (int i = 0; i < lines.size(); ++i)
        report.header.append({lines.at(i), 90, 400 * i, 11000, 10, i == 0, false});
    return report;
}

// What poppler complains of when it reads the file's text: a cross-reference table that does
// not point at its objects is reported as repaired.
QString pdfComplaints(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return QStringLiteral("pdftotext failed");
    return QString::fromUtf8(pdftotext.readAllStandardError());
}

// The text of a PDF as mupdf extracts it.
QString mupdfText(const QString &path)
{
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("txt"),
                                            QStringLiteral("-o"), QStringLiteral("-"), path});
    if (!mutool.waitForFinished() || mutool.exitCode() != 0)
        return {};
    return QString::fromUtf8(mutool.readAllStandardOutput());
}

bool hasRadical(const QString &text)
{
    for (QChar c : text) {
        if ((c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) || (c.unicode() >= 0x3190 && c.unicode() <= 0x319F))
            return true;
    }
    return false;
}

// Saves a document made of the html as a PDF at path and gives the file uncompressed, where
// each rule of its pages stands on a line of its own; empty when it could not be written or read.
QString savedDrawing(const QString &html, const QString &path)
{
    QTextDocument document;
    document.setDefaultFont(ReportLayout::fontOf(10));
    document.setHtml(html);
    QString error;
    if (!DocumentPages(document).write(path, QStringLiteral("P-1"), &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, QStringLiteral("-")});
    if (!qpdf.waitForFinished() || qpdf.exitCode() != 0)
        return {};
    return QString::fromLatin1(qpdf.readAllStandardOutput());
}

} // namespace

class TestPdfTextReadBack : public QObject
{
    Q_OBJECT

    QTemporaryDir m_out{QDir::tempPath() + QStringLiteral("/textlayer-XXXXXX")};

private slots:
    void drawnIdeographsReadBackAsDrawn_data()
    {
        QTest::addColumn<QStringList>("lines");
        // Ideographs whose glyph the CJK font shares with a radical, in several orders: the
        // writer lists new glyphs singly, in arrays, and runs of ten or more rising code
        // points as ranges.
        QTest::newRow("radical twins") << QStringList{QStringLiteral("方用子工日大人車示山士立田西自一")};
        QTest::newRow("company name") << QStringList{QStringLiteral("大和化学株式会社"), QStringLiteral("山田工業"), QStringLiteral("西日本自動車"), QStringLiteral("立山")};
        QTest::newRow("a run of rising radicals") << QStringList{QStringLiteral("一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹")};
        // Many glyphs of one face make its map much longer when written one a glyph: the maps
        // and objects after it move further than their own length.
        QStringList many{QStringLiteral("大和化学")};
        for (int line = 0; line < 5; ++line) {
            QString ideographs;
            for (int i = 0; i < 40; ++i)
                ideographs.append(QChar(char16_t(0x5B50 + 40 * line + i)));
            many.append(ideographs);
        }
        QTest::newRow("many glyphs after a bold title") << many;
        many.move(0, many.size() - 1);
        QTest::newRow("many glyphs before a bold line") << many;
        QTest::newRow("fullwidth tilde") << QStringList{QStringLiteral("審査請求期限日： 2024/1/5 ～ 2024/4/5")};
        QTest::newRow("with Latin and digits") << QStringList{QStringLiteral("特許第3112534号"), QStringLiteral("P2014-0112"), QStringLiteral("大日本印刷"),
                                                              QStringLiteral("2026年12月15日（火）"), QStringLiteral("出願人：日立製作所"),
                                                              QStringLiteral("Office efficiency")};
        // A character beyond the first 65,536, as in a name written with 𠮷 (U+20BB7).
        QTest::newRow("beyond the basic plane") << QStringList{QStringLiteral("𠮷野産業株式会社"), QStringLiteral("髙橋𠮷雄")};
    }
    void drawnIdeographsReadBackAsDrawn()
    {
        QFETCH(QStringList, lines);
        const QString path = m_out.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        QString error;
        QVERIFY2(ReportPdf::write(linesReport(lines), path, &error), qPrintable(error));
        const QString text = pdfText(path);
        for (const QString &line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" / ") + text));
        QVERIFY2(!hasRadical(text), qPrintable(text));
        QCOMPARE(pdfComplaints(path), QString());
    }

    // Characters that a face draws with one glyph each read back as the one drawn, both twins
    // on one line and each on a line of its own, in the regular and the bold face.
    void twinsOfOneGlyphReadBackAsDrawn()
    {
        const QStringList lines{QStringLiteral("波〜と～：方と⽅、大と⼤、西と⻄"),
                                QStringLiteral("〜 2024/1/5"),
                                QStringLiteral("～ 2024/4/5"),
                                QStringLiteral("⽅法"),
                                QStringLiteral("方法"),
                                QStringLiteral("Ω 10 kΩ, 5 K, 3 Å, µm"),
                                QStringLiteral("Ω 10 kΩ, 5 K, 3 Å, μm"),
                                QStringLiteral("𠮷野〜髙橋")};
        const QString path = m_out.filePath(QStringLiteral("twins.pdf"));
        QString error;
        QVERIFY2(ReportPdf::write(linesReport(lines), path, &error), qPrintable(error));
        const QString poppler = pdfText(path);
        const QString mupdf = mupdfText(path);
        QVERIFY(!mupdf.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(poppler.contains(line), qPrintable(QStringLiteral("poppler: ") + line + QStringLiteral(" / ") + poppler));
            QVERIFY2(mupdf.contains(line), qPrintable(QStringLiteral("mupdf: ") + line + QStringLiteral(" / ") + mupdf));
        }
        QCOMPARE(pdfComplaints(path), QString());
    }

    // A specification document saved from its preview reads back exactly as it is shown, with
    // both readers: twins of one glyph, radicals beside their ideographs, a character beyond
    // the basic plane; its drawing is a picture of the file, and every font it embeds is one
    // that fontTools reads whole.
    void aSpecificationDocumentReadsBackAsShown()
    {
        const QStringList lines{QStringLiteral("【書類名】明細書"),
                                QStringLiteral("【発明の名称】半導体装置の製造方法"),
                                QStringLiteral("波〜と～：方と⽅、大と⼤、西と⻄"),
                                QStringLiteral("⽅法と方法"),
                                QStringLiteral("𠮷野産業株式会社の髙橋𠮷雄"),
                                QStringLiteral("本発明は半導体装置に関する。")};
        QTextDocument document;
        document.setDefaultFont(ReportLayout::fontOf(10));
        QString html;
        for (const QString &line : lines)
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
        QImage drawing(40, 20, QImage::Format_RGB32);
        drawing.fill(Qt::black);
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fig1.png")), drawing);
        html += QStringLiteral("<p><img src=\"fig1.png\"></p><p>【図１】</p>");
        document.setHtml(html);
        const DocumentPages pages(document);
        QCOMPARE(pages.pageCount(), 1);
        const QString path = m_out.filePath(QStringLiteral("specification.pdf"));
        QString error;
        QVERIFY2(pages.write(path, QStringLiteral("P-1"), &error), qPrintable(error));
        const QStringList poppler = pdfText(path).split(u'\n');
        const QStringList mupdf = mupdfText(path).split(u'\n');
        for (const QString &line : lines) {
            QVERIFY2(poppler.contains(line), qPrintable(QStringLiteral("poppler: ") + line + QStringLiteral(" / ") + poppler.join(u'|')));
            QVERIFY2(mupdf.contains(line), qPrintable(QStringLiteral("mupdf: ") + line + QStringLiteral(" / ") + mupdf.join(u'|')));
        }
        QCOMPARE(pdfComplaints(path), QString());

        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
        QVERIFY(images.waitForFinished() && images.exitCode() == 0);
        const QString listed = QString::fromUtf8(images.readAllStandardOutput());
        QVERIFY2(listed.contains(QRegularExpression(QStringLiteral("image\\s+40\\s+20\\s+rgb"))), qPrintable(listed));

        const QString fonts = m_out.filePath(QStringLiteral("specification-fonts"));
        QVERIFY(QDir().mkpath(fonts));
        QProcess extract;
        extract.setWorkingDirectory(fonts);
        extract.start(QStringLiteral("mutool"), {QStringLiteral("extract"), path});
        QVERIFY(extract.waitForFinished());
        QCOMPARE(extract.exitCode(), 0);
        QProcess python;
        python.setWorkingDirectory(fonts);
        python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                     {QStringLiteral("-c"), QStringLiteral(R"(
import glob, io
from fontTools.ttLib import TTFont
from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen
read = 0
for name in sorted(glob.glob('font-*')):
    data = open(name, 'rb').read()
    if data[:4] in (b'\x00\x01\x00\x00', b'true'):
        font = TTFont(name)
        glyphs = font.getGlyphSet()
        for glyph in font.getGlyphOrder():
            glyphs[glyph].draw(BoundsPen(glyphs))
    else:
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(data), None)
        top = cff[cff.fontNames[0]]
        for glyph in top.CharStrings.keys():
            top.CharStrings[glyph].draw(BoundsPen(None))
    read += 1
print(read)
)")});
        QVERIFY(python.waitForFinished());
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QVERIFY(python.readAllStandardOutput().trimmed().toInt() >= 1);
    }

    // An amended passage of a document is underlined, a deleted one struck out: each such run
    // is ruled in the file, and nothing else is.
    void decorationsOfTheTextAreRuled_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("rules");
        QTest::newRow("plain") << QStringLiteral("<p>本発明は半導体装置に関する。</p>") << 0;
        QTest::newRow("underlined") << QStringLiteral("<p>本発明は<u>半導体装置</u>に関する。</p>") << 1;
        QTest::newRow("struck out") << QStringLiteral("<p>本発明は<s>半導体装置</s>に関する。</p>") << 1;
        QTest::newRow("both, on two lines") << QStringLiteral("<p><u>補正後</u></p><p><s>補正前</s>の記載</p>") << 2;
    }
    void decorationsOfTheTextAreRuled()
    {
        QFETCH(QString, html);
        QFETCH(int, rules);
        const QString path = m_out.filePath(QStringLiteral("ruled-%1.pdf").arg(QTest::currentDataTag()));
        // Each rule is a move and a line.
        const QString drawing = savedDrawing(html, path);
        QVERIFY(!drawing.isEmpty());
        QCOMPARE(drawing.count(QRegularExpression(QStringLiteral("(?m)^[-0-9. ]+ m [-0-9. ]+ l$"))), rules);
        QVERIFY(pdfText(path).contains(QTextDocumentFragment::fromHtml(html).toPlainText().split(u'\n').constFirst()));
    }

    // A table of a document with a border is ruled cell by cell, a table without none; its
    // text reads back.
    void tablesWithABorderAreRuled_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("rules");
        QTest::newRow("with a border") << QStringLiteral("<table border=\"1\"><tr><td>成分</td><td>重量部</td></tr><tr><td>樹脂A</td><td>100</td></tr></table>") << 4;
        QTest::newRow("a cell over two columns")
            << QStringLiteral("<table border=\"1\"><tr><td colspan=\"2\">【表１】</td></tr><tr><td>樹脂A</td><td>100</td></tr></table>") << 3;
        QTest::newRow("without a border") << QStringLiteral("<table><tr><td>樹脂A</td><td>100</td></tr></table>") << 0;
    }
    void tablesWithABorderAreRuled()
    {
        QFETCH(QString, html);
        QFETCH(int, rules);
        const QString path = m_out.filePath(QStringLiteral("table-%1.pdf").arg(QTest::currentDataTag()));
        // Each cell's box is a rectangle stroked.
        const QString drawing = savedDrawing(html, path);
        QVERIFY(!drawing.isEmpty());
        QCOMPARE(drawing.count(QRegularExpression(QStringLiteral("(?m)^[-0-9. ]+ re S$"))), rules);
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("樹脂A")), qPrintable(text));
    }

    void aFailedWriteKeepsTheOldFileAndNamesIt()
    {
        const QString path = m_out.filePath(QStringLiteral("kept.pdf"));
        QString error;
        QVERIFY2(ReportPdf::write(linesReport({QStringLiteral("前の版")}), path, &error), qPrintable(error));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();
        bool written = true;
        {
            FileSizeLimit disk(2048);
            QVERIFY(disk.isActive());
            written = ReportPdf::write(linesReport(QStringList(40, QStringLiteral("新しい版の長い行　方用子工日大人車示山士立田西自一"))), path, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(path) && error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        QVERIFY(pdfText(path).contains(QStringLiteral("前の版")));
    }

    void anUnwritablePathIsNamedWithTheReason()
    {
        // A file where the folder should be: refused to every user, root included.
        const QString notAFolder = m_out.filePath(QStringLiteral("not-a-folder"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString path = notAFolder + QStringLiteral("/report.pdf");
        QString error;
        QVERIFY(!ReportPdf::write(linesReport({QStringLiteral("書けない")}), path, &error));
        QVERIFY2(error.contains(path) && error.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))), qPrintable(error));
    }
};

QTEST_MAIN(TestPdfTextReadBack)
#include "tst_PdfTextReadBack.moc"
