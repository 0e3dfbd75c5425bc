#include "DeadlineFixture.h"
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"

#include "common/gui/WindowFit.h"
#include "deadlines/gui/Allpre.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

// Where the list window opens at start-up, on the screen it runs on (the suite runs on a wide
// and on a narrow one): beside the main window, or, where the screen is too narrow for both, at
// the screen's right edge under the main window, whose record stays readable. Either way its
// title bar is on the screen.
class TestListPlacement : public QObject, MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(reset());
        DeadlineFixture::fill();
    }
    void cleanup() { db.reset(); }

    void theListOpensBesideOrUnderTheMainWindow()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Allpre &list = MainAppProbe::listWindow(*w);
        QVERIFY(list.isVisible());
        const QRect area = WindowFit::screenArea(w.get());
        const QRect mainFrame = WindowFit::frameRect(w.get());
        const QRect listFrame = WindowFit::frameRect(&list);
        QVERIFY2(area.contains(listFrame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(listFrame.x()).arg(listFrame.y())
                                                          .arg(listFrame.width()).arg(listFrame.height())));
        QCOMPARE(listFrame.top(), qMax(mainFrame.top(), area.top()));
        if (mainFrame.right() + listFrame.width() <= area.right()) {
            QCOMPARE(listFrame.left(), mainFrame.right() + 1);
        } else {
            QCOMPARE(listFrame.right(), area.right());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QCOMPARE(QApplication::activeWindow(), w.get());
        }
    }

    // Before the window system has framed a window, the toolkit knows no frame: a window put at
    // the top of the screen then keeps room above its inside for the title bar it will get.
    void aWindowNotYetFramedKeepsItsTitleBarOnTheScreen()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget tool(&owner, Qt::Tool);
        tool.resize(200, 100);
        const QRect area = WindowFit::screenArea(&tool);
        tool.setGeometry(QRect(area.topLeft() + QPoint(50, 0), tool.size()));
        WindowFit::bringOnScreen(&tool);
        const QMargins frame = WindowFit::frameMargins(&owner);
        QVERIFY(frame.top() > 0);
        QCOMPARE(tool.geometry().top(), area.top() + frame.top());
        WindowFit::placeFrame(&tool, area.topLeft() + QPoint(50, 0));
        QCOMPARE(tool.geometry().topLeft(), area.topLeft() + QPoint(50 + frame.left(), frame.top()));
    }
};

QTEST_MAIN(TestListPlacement)
#include "window_tst_ListPlacement.moc"
