#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Windows keep to the screen of the main window. A window that keeps one size takes the twips
// of its layout, unless what it shows needs more under the fonts in use: then it grows, in width
// or height alone, to what its contents need, and follows them whenever they change (a relabelled
// caption, a section opened). A window the user may resize opens at its own size. Either is never
// larger than the screen's free area: a window whose contents cannot shrink holds them in a
// scroll area, which then scrolls; and each opens with its frame wholly on that area, fitted
// again once the window manager has framed it.
class WindowFit : public QObject
{
    Q_OBJECT

public:
    // Sizes window now and from then on; a later call changes the twips size (a window with a
    // section that opens).
    static void keep(QWidget *window, int widthTwips, int heightTwips);
    // A window the user may resize: shown at size, or at what the screen's free area allows.
    static void open(QWidget *window, const QSize &size);

    // The free area (without panels and docks) of the screen that holds the window's owner,
    // or the window itself when it has none.
    static QRect screenArea(const QWidget *window);
    // The largest size of the window's inside whose frame fits on the screen's free area.
    static QSize largestInside(const QWidget *window);
    // The frame around the window's inside: the window system's once it has framed the window,
    // before that the one it gave the window's owner, else an estimate.
    static QMargins frameMargins(const QWidget *window);
    // The window's frame on the screen, by those margins.
    static QRect frameRect(const QWidget *window);
    // Puts the window so that its frame's top-left corner is at a point, framed or not yet.
    static void placeFrame(QWidget *window, const QPoint &frameTopLeft);
    // A frame rectangle moved, as little as it takes, onto the free area of the window's screen.
    static QRect frameOnScreen(const QWidget *window, QRect outer);
    // Moves the window, as little as it takes, so that its frame lies on the free area.
    static void bringOnScreen(QWidget *window);
    // What the window needs to show its contents whole, scroll areas unscrolled.
    static QSize contentsNeed(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFit(QWidget *window);
    void apply();
    void fitToFrame();

    QWidget *m_window;
    QSize m_twips;     // the size a kept window takes when its contents need no more
    QSize m_openSize;  // the size a resizable window opens at
    bool m_placed = false;
};
