#include "deadlines/PdfTextLayer.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"
#include "common/SafeFile.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocument>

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

} // namespace

class TestPdfTextLayer : public QObject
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

    // A document printed by Qt's own writer (the preview of a specification) names radicals
    // for the ideographs that share their glyphs; corrected, it reads back as drawn.
    void aDocumentPrintedByQtReadsBackAsDrawnOnceCorrected_data()
    {
        QTest::addColumn<bool>("corrected");
        QTest::newRow("as Qt writes it") << false;
        QTest::newRow("corrected") << true;
    }
    void aDocumentPrintedByQtReadsBackAsDrawnOnceCorrected()
    {
        QFETCH(bool, corrected);
        const QString drawn = QStringLiteral("大和化学株式会社の方法、西日本自動車の山田工業");
        QTextDocument document(drawn);
        document.setDefaultFont(ReportLayout::fontOf(10));
        QByteArray pdf;
        {
            QBuffer out(&pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QPdfWriter writer(&out);
            document.print(&writer);
        }
        QString error;
        if (corrected)
            QVERIFY2(PdfTextLayer::correct(pdf, PdfTextLayer::twinsOf(document.defaultFont(), document.toPlainText()), &error), qPrintable(error));
        const QString path = m_out.filePath(QStringLiteral("document-%1.pdf").arg(corrected));
        QVERIFY(SafeFile::write(path, pdf, &error));
        const QString text = pdfText(path);
        QCOMPARE(text.contains(drawn), corrected);
        QCOMPARE(hasRadical(text), !corrected);
        QCOMPARE(pdfComplaints(path), QString());
    }

    void twinsAreTheDrawnCharactersOfSharedGlyphs()
    {
        const PdfTextLayer::Twins twins = PdfTextLayer::twinsOf(ReportLayout::fontOf(9), QStringLiteral("方大西～ABC日本ア"));
        QCOMPARE(twins.value(0x2F45), char16_t(0x65B9)); // ⽅ names 方
        QCOMPARE(twins.value(0x2F24), char16_t(0x5927)); // ⼤ names 大
        QCOMPARE(twins.value(0x2EC4), char16_t(0x897F)); // ⻄, a supplementary radical, names 西
        QCOMPARE(twins.value(0x301C), char16_t(0xFF5E)); // 〜 names the fullwidth tilde drawn
        for (auto it = twins.cbegin(); it != twins.cend(); ++it)
            QVERIFY(QStringLiteral("方大西～日本").contains(QChar(it.value())));
        QVERIFY(!twins.contains(0x30A2)); // ア has a glyph of its own
    }

    void everyFormOfMapEntryIsKept()
    {
        const QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                              "3 beginbfrange\n<0001> <0002> [<2F45> <548C> ]\n<0003> <0005> <0041>\n<0006> <0006> <D840DC0B>\nendbfrange\n"
                              "1 beginbfchar\n<0007> <2F24>\nendbfchar\n"
                              "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        QString error;
        const QByteArray map = PdfTextLayer::correctedMap(cmap, {{0x2F45, 0x65B9}, {0x2F24, 0x5927}}, &error);
        QVERIFY2(!map.isEmpty(), qPrintable(error));
        QVERIFY(map.contains("7 beginbfchar\n<0001> <65B9>\n<0002> <548C>\n<0003> <0041>\n<0004> <0042>\n<0005> <0043>\n"
                             "<0006> <D840DC0B>\n<0007> <5927>\nendbfchar\n"));
        QVERIFY(map.endsWith("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
        QVERIFY(PdfTextLayer::correctedMap("not a map", {}, &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("ToUnicode")));
        // A file that is not laid out as the writer lays it out is refused, and left as it was.
        QByteArray notWritten("%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
        const QByteArray before = notWritten;
        error.clear();
        QVERIFY(!PdfTextLayer::correct(notWritten, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(notWritten, before);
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

QTEST_MAIN(TestPdfTextLayer)
#include "tst_PdfTextLayer.moc"
