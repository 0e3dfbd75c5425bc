#include "common/gui/FirstExposure.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FirstExposure::FirstExposure(QWidget *window, std::function<void()> action)
    : QObject(window)
    , m_action(std::move(action))
{
}

void FirstExposure::then(QWidget *window, std::function<void()> action)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    handle->installEventFilter(new FirstExposure(window, std::move(action)));
}

bool FirstExposure::eventFilter(QObject *watched, QEvent *event)
{
    const auto *handle = qobject_cast<QWindow *>(watched);
    if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
        watched->removeEventFilter(this);
        deleteLater();
        m_action();
    }
    return QObject::eventFilter(watched, event);
}
