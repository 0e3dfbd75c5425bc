#include "common/gui/WindowFit.h"

#include <QtTest>

// A window the user may resize is fitted to the window manager's frame once, when it first
// shows; what the user makes of it afterwards stays, shown again or not.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void theUsersSizeAndPlaceStay()
    {
        QWidget window(nullptr, Qt::Window);
        WindowFit::open(&window, QSize(800, 600));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(800, 600));
        const QRect area = WindowFit::screenArea(&window);
        const QRect chosen(area.topLeft() + QPoint(200, 150), QSize(300, 200));
        window.setGeometry(chosen);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(window.geometry(), chosen);
    }
};

QTEST_MAIN(TestWindowFit)
#include "window_tst_WindowFit.moc"
