#include "common/FrameFit.h"

#include <algorithm>

QRect FrameFit::onArea(const QRect &area, QRect frame)
{
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

QRect FrameFit::refit(const QRect &area, const QRect &inside, const QMargins &frame, const QSize &wanted,
                      const QSize &minimum)
{
    const QSize size = wanted.boundedTo(area.size().shrunkBy(frame)).expandedTo(minimum);
    const QRect framed = QRect(inside.topLeft(), size).marginsAdded(frame);
    return onArea(area, framed).marginsRemoved(frame);
}
