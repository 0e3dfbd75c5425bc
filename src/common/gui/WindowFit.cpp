#include "common/gui/WindowFit.h"

#include "common/Twips.h"

#include <QEvent>
#include <QWidget>

WindowFit::WindowFit(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void WindowFit::keep(QWidget *window, int widthTwips, int heightTwips)
{
    auto *fit = window->findChild<WindowFit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!fit)
        fit = new WindowFit(window);
    fit->m_twips = QSize(twips(widthTwips), twips(heightTwips));
    fit->apply();
}

void WindowFit::apply()
{
    // The layout's minimum is what every control needs to show itself whole.
    const QSize size = m_twips.expandedTo(m_window->minimumSizeHint());
    if (m_window->minimumSize() != size || m_window->maximumSize() != size)
        m_window->setFixedSize(size);
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event)
{
    // A control whose needs changed asks its window's layout again, and showing the window
    // polishes every control under the style in use: the window follows before its layout.
    if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        apply();
    return QObject::eventFilter(watched, event);
}
