#include "deadlines/ReportCell.h"
#include "deadlines/ReportLayout.h"

#include <QFontMetricsF>
#include <QSet>
#include <QtTest>

class TestReportCell : public QObject
{
    Q_OBJECT

private slots:
    // A one-line value keeps the role's size where it fits, takes the largest smaller size that
    // fits where it does not, and wraps at the floor where even that is too wide; a wrapped
    // value is painted in the lines it was measured in.
    void aOneLineValueTakesTheLargestSizeThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("room"); // the cell's width over the text's advance at the role's size
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("fits") << "特許第3112534号" << 1.02 << false << false;
        QTest::newRow("a little too wide") << "特許第3112534号" << 0.93 << true << false;
        QTest::newRow("far too wide") << "P2014-0112-US-DIV" << 0.78 << true << false;
        // A space at the end counts: the value is as wide as it is with it.
        QTest::newRow("too wide by a space at its end") << "P2014-0112-US " << 0.99 << true << false;
        QTest::newRow("too wide at the floor") << "実用新案登録第3201234号" << 0.55 << true << true;
    }
    void aOneLineValueTakesTheLargestSizeThatFits()
    {
        QFETCH(QString, text);
        QFETCH(double, room);
        QFETCH(bool, smaller);
        QFETCH(bool, wraps);
        const QFont font = ReportLayout::fontOf(9);
        const auto advanceAt = [&](int size) {
            QFont sized = font;
            sized.setPixelSize(size);
            return QFontMetricsF(sized).horizontalAdvance(text);
        };
        const double width = advanceAt(font.pixelSize()) * room;
        const ReportCell cell(text, font, width, true);
        const int size = cell.font().pixelSize();
        QCOMPARE(cell.wraps(), wraps);
        QCOMPARE(size < font.pixelSize(), smaller);
        const ReportCell::Glyphs glyphs = cell.glyphs(Qt::AlignLeft);
        qsizetype painted = 0;
        QSet<double> lines;
        for (const ReportCell::Glyphs::Run &run : glyphs.runs) {
            painted += run.indexes.size();
            for (const QPointF &p : run.positions)
                lines.insert(p.y());
        }
        QCOMPARE(painted, text.size());
        QCOMPARE(glyphs.height, cell.height());
        if (wraps) {
            QCOMPARE(size, ReportCell::floorPixels);
            QVERIFY(advanceAt(size) > width);
            QVERIFY2(lines.size() >= 2, qPrintable(QString::number(lines.size())));
            QVERIFY(cell.height() >= 2 * QFontMetricsF(cell.font()).height());
        } else {
            QVERIFY(advanceAt(size) <= width);
            QVERIFY(size == font.pixelSize() || advanceAt(size + 1) > width);
            QCOMPARE(lines.size(), 1);
            QCOMPARE(cell.height(), QFontMetricsF(cell.font()).height());
        }
    }
};

QTEST_MAIN(TestReportCell)
#include "tst_ReportCell.moc"
