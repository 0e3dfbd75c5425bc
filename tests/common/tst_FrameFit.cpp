#include "common/FrameFit.h"

#include <QtTest>

// A window is sized and put on its first showing by an estimated frame (4, 32, 4, 4); once the
// window manager has framed it, it is fitted again by the real frame.
class TestFrameFit : public QObject
{
    Q_OBJECT

private slots:
    void refitsByTheRealFrame_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("inside");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 1280, 720);
        const QRect belowPanel(0, 30, 1280, 690);
        // A window wanting 1100×900 got 684 px of height under the estimate, at the screen's top.
        const QRect tallAtTop(4, 32, 1100, 684);
        QTest::newRow("estimate too large but its bottom border too thin: 1 px below the screen")
            << screen << tallAtTop << QMargins(1, 20, 1, 5) << QSize(1100, 900) << QSize(200, 100) << QRect(4, 20, 1100, 695);
        QTest::newRow("estimate too small: taller title bar and borders")
            << screen << tallAtTop << QMargins(8, 40, 8, 12) << QSize(1100, 900) << QSize(200, 100) << QRect(8, 40, 1100, 668);
        QTest::newRow("estimate exact") << screen << tallAtTop << QMargins(4, 32, 4, 4) << QSize(1100, 900) << QSize(200, 100) << tallAtTop;
        QTest::newRow("estimate too large: a frameless window takes the whole height")
            << screen << tallAtTop << QMargins() << QSize(1100, 900) << QSize(200, 100) << QRect(4, 0, 1100, 720);
        QTest::newRow("estimate too small, too wide: the frame spans the screen")
            << screen << QRect(4, 32, 1272, 600) << QMargins(8, 40, 8, 12) << QSize(2000, 600) << QSize(200, 100)
            << QRect(8, 40, 1264, 600);
        QTest::newRow("under a panel") << belowPanel << QRect(4, 62, 1100, 654) << QMargins(1, 20, 1, 5) << QSize(1100, 900)
                                       << QSize(200, 100) << QRect(4, 50, 1100, 665);
        QTest::newRow("a window that fits stays where it is")
            << screen << QRect(300, 200, 640, 400) << QMargins(8, 40, 8, 12) << QSize(640, 400) << QSize(200, 100)
            << QRect(300, 200, 640, 400);
        QTest::newRow("near the bottom: moved up as little as it takes")
            << screen << QRect(300, 320, 640, 400) << QMargins(8, 40, 8, 12) << QSize(640, 400) << QSize(200, 100)
            << QRect(300, 308, 640, 400);
        QTest::newRow("a minimum larger than the screen keeps the title bar on it")
            << screen << tallAtTop << QMargins(1, 20, 1, 5) << QSize(1100, 900) << QSize(1100, 800) << QRect(4, 20, 1100, 800);
    }
    void refitsByTheRealFrame()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, inside);
        QFETCH(QMargins, frame);
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, fitted);
        QCOMPARE(FrameFit::refit(area, inside, frame, wanted, minimum), fitted);
    }
};

QTEST_APPLESS_MAIN(TestFrameFit)
#include "tst_FrameFit.moc"
