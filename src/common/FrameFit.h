#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window's frame goes on the free area of a screen, in rectangles alone, apart from any
// window, so that it means the same under every window system. A window system tells a window's
// frame only once it has framed the window, after the window first shows: until then a window is
// sized and placed by an estimate, and fitted again by the real frame when that is known.
class FrameFit
{
public:
    // The frame moved, as little as it takes, onto the area; one larger than the area keeps its
    // top-left corner on it, the title bar first.
    static QRect onArea(const QRect &area, QRect frame);

    // The inside of a window sized and put by an estimated frame, once the window system has
    // framed it: the inside keeps its place, takes the wanted size as far as the area leaves room
    // within the real frame (never less than minimum), and the frame then moves onto the area as
    // little as it takes. A window that already lies on the area at that size stays as it is.
    static QRect refit(const QRect &area, const QRect &inside, const QMargins &frame, const QSize &wanted,
                       const QSize &minimum);
};
