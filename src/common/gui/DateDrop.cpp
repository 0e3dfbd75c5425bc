#include "common/gui/DateDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

void DateDrop::takeInto(QWidget *box, std::function<void(const QString &text)> take)
{
    new DateDrop(box, std::move(take));
}

DateDrop::DateDrop(QWidget *box, std::function<void(const QString &text)> take)
    : QObject(box)
    , m_take(std::move(take))
{
    box->setAcceptDrops(true);
    box->installEventFilter(this);
}

bool DateDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    if (drop->mimeData()->hasText() && !drop->mimeData()->hasUrls()) {
        if (event->type() == QEvent::Drop)
            m_take(drop->mimeData()->text());
        drop->acceptProposedAction();
    } else {
        drop->ignore();
    }
    return true;
}
