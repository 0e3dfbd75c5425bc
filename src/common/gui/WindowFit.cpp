#include "common/gui/WindowFit.h"

#include "common/FrameFit.h"
#include "common/Twips.h"
#include "common/gui/FirstExposure.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// The frame of a window that the window system has framed; nothing before. The platform's
// window is asked, since the widget keeps the frame it was told of first, often none.
std::optional<QMargins> knownFrameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!window->isVisible() || !handle || handle->frameMargins().isNull())
        return std::nullopt;
    return handle->frameMargins();
}

// The frame that the window system puts around the window: known once the window is shown
// with a frame; before, that of its owner, which the same window system framed; else as wide
// as a usual title bar and border.
QMargins frameOf(const QWidget *window)
{
    if (const auto known = knownFrameOf(window))
        return *known;
    if (const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (const auto ownerFrame = knownFrameOf(owner))
            return *ownerFrame;
    }
    const int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border, border, border);
}

WindowFit *fitOf(QWidget *window)
{
    return window->findChild<WindowFit *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

WindowFit::WindowFit(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void WindowFit::keep(QWidget *window, int widthTwips, int heightTwips)
{
    WindowFit *fit = fitOf(window);
    if (!fit)
        fit = new WindowFit(window);
    fit->m_twips = QSize(twips(widthTwips), twips(heightTwips));
    fit->apply();
}

void WindowFit::open(QWidget *window, const QSize &size)
{
    WindowFit *fit = fitOf(window);
    if (!fit)
        fit = new WindowFit(window);
    fit->m_openSize = size;
    fit->apply();
}

QRect WindowFit::screenArea(const QWidget *window)
{
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize WindowFit::largestInside(const QWidget *window)
{
    const QMargins frame = frameOf(window);
    return screenArea(window).size().shrunkBy(frame);
}

QSize WindowFit::contentsNeed(const QWidget *window)
{
    QSize need = window->minimumSizeHint();
    // A scroll area asks its window for little room; unscrolled, it needs its contents' size.
    for (const QScrollArea *area : window->findChildren<QScrollArea *>()) {
        if (!area->widgetResizable() || !area->widget() || area->window() != window)
            continue;
        const int frame = 2 * area->frameWidth();
        const QSize whole = area->widget()->minimumSizeHint() + QSize(frame, frame);
        need += (whole - area->minimumSizeHint()).expandedTo(QSize(0, 0));
    }
    return need;
}

QMargins WindowFit::frameMargins(const QWidget *window)
{
    return frameOf(window);
}

QRect WindowFit::frameRect(const QWidget *window)
{
    return window->geometry().marginsAdded(frameOf(window));
}

void WindowFit::placeFrame(QWidget *window, const QPoint &frameTopLeft)
{
    // A window's position is that of its frame, but until the window system has framed it the
    // toolkit takes the frame as none and would put the inside where the frame belongs, the
    // title bar then above it: the inside is placed where it lies in the frame.
    const QMargins frame = frameOf(window);
    const QRect inside(frameTopLeft + QPoint(frame.left(), frame.top()), window->size());
    if (inside != window->geometry())
        window->setGeometry(inside);
}

QRect WindowFit::frameOnScreen(const QWidget *window, QRect outer)
{
    const QRect area = screenArea(window);
    return area.isValid() ? FrameFit::onArea(area, outer) : outer;
}

void WindowFit::bringOnScreen(QWidget *window)
{
    if (!screenArea(window).isValid())
        return;
    const QRect outer = frameRect(window);
    const QRect placed = frameOnScreen(window, outer);
    if (placed.topLeft() != outer.topLeft())
        placeFrame(window, placed.topLeft());
}

void WindowFit::apply()
{
    const QSize largest = largestInside(m_window);
    if (m_openSize.isValid()) {
        // The user's own size stays; only the first showing is bounded.
        if (!m_placed)
            m_window->resize(m_openSize.boundedTo(largest).expandedTo(m_window->minimumSize()));
        return;
    }
    // The layout's minimum is what every control needs to show itself whole.
    QSize size = m_twips.expandedTo(contentsNeed(m_window));
    if (size.height() > largest.height()) {
        // The contents scroll up and down; the scroll bar takes room beside them.
        size.rwidth() += m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    size = size.boundedTo(largest).expandedTo(m_window->minimumSizeHint());
    if (m_window->minimumSize() != size || m_window->maximumSize() != size)
        m_window->setFixedSize(size);
}

void WindowFit::fitToFrame()
{
    const std::optional<QMargins> frame = knownFrameOf(m_window);
    const QRect area = screenArea(m_window);
    if (!frame || !area.isValid())
        return;
    // A kept window's size is bounded by the real frame now; a resizable one takes its own size
    // again, as far as the real frame leaves room.
    apply();
    const QSize wanted = m_openSize.isValid() ? m_openSize : m_window->size();
    const QRect inside = FrameFit::refit(area, m_window->geometry(), *frame, wanted, m_window->minimumSize());
    if (inside != m_window->geometry())
        m_window->setGeometry(inside);
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event)
{
    // A control whose needs changed asks its window's layout again, and showing the window
    // polishes every control under the style in use: the window follows before its layout.
    if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        apply();
    if (watched == m_window && event->type() == QEvent::Show) {
        // The first showing sizes and places the window by an estimated frame; the window
        // manager frames it before it first draws it, and the window fits the real frame then,
        // once: a window the user has moved or resized since stays where the user put it.
        if (!m_placed)
            FirstExposure::then(m_window, [this] { fitToFrame(); });
        m_placed = true;
        bringOnScreen(m_window);
    }
    return QObject::eventFilter(watched, event);
}
