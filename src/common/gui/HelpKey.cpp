#include "common/gui/HelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void HelpKey::offer(std::function<void(const QString &section)> open, QObject *owner)
{
    QApplication::instance()->installEventFilter(new HelpKey(std::move(open), owner));
}

HelpKey::HelpKey(std::function<void(const QString &section)> open, QObject *owner)
    : QObject(owner)
    , m_open(std::move(open))
{
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    m_open(static_cast<QWidget *>(watched)->window()->objectName());
    return true;
}
