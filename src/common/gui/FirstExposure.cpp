#include "common/gui/FirstExposure.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FirstExposure::FirstExposure(QWidget *window)
    : QObject(window)
{
}

void FirstExposure::then(QWidget *window, std::function<void()> action)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    auto *watch = window->findChild<FirstExposure *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watch) {
        watch = new FirstExposure(window);
        handle->installEventFilter(watch);
    }
    watch->m_actions.append(std::move(action));
}

bool FirstExposure::eventFilter(QObject *watched, QEvent *event)
{
    const auto *handle = qobject_cast<QWindow *>(watched);
    if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
        watched->removeEventFilter(this);
        // Done with this window: an action that asks again starts a new watch.
        setParent(nullptr);
        deleteLater();
        const QList<std::function<void()>> actions = std::move(m_actions);
        for (const std::function<void()> &action : actions)
            action();
    }
    return QObject::eventFilter(watched, event);
}
