#include "deadlines/ListReportRows.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A register's list with what a page of it can hold: Latin and Japanese in one value, a value
// set smaller to fit, an applicant on two lines, rules between the rows and the columns, and the
// total on the last page.
Report register_(int rows, bool landscape)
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
        values.append({QStringLiteral("P2024-%1").arg(row, 4, 10, QLatin1Char('0')), applicant, title, row % 10 + 1,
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
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("lastPage");
        QTest::newRow("first page, with the report header") << false << false;
        QTest::newRow("last page, with the total") << false << true;
        QTest::newRow("landscape") << true << false;
    }
    void pagesDrawAsThePreviewPaintsThem()
    {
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
        QProcess pdftoppm;
        const QString drawnPath = m_out.filePath(QStringLiteral("drawn"));
        pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                                                    QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                                                    QStringLiteral("-singlefile"), path, drawnPath});
        QVERIFY(pdftoppm.waitForFinished());
        QCOMPARE(pdftoppm.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(pdftoppm.readAllStandardError()), QString());
        const QImage drawn(drawnPath + QStringLiteral(".pgm"));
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
};

QTEST_MAIN(TestPdfReportWriter)
#include "tst_PdfReportWriter.moc"
