#include "common/gui/ReturnKey.h"

#include <QKeyEvent>
#include <QWidget>

void ReturnKey::runs(QWidget *control, std::function<void()> command)
{
    control->installEventFilter(new ReturnKey(control, std::move(command)));
}

ReturnKey::ReturnKey(QWidget *control, std::function<void()> command)
    : QObject(control)
    , m_command(std::move(command))
{
}

bool ReturnKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    m_command();
    return true;
}
