#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Input to windows as a user gives it, for the window tests.
namespace WindowInput {

// Gives the box the keyboard focus in its active window, so that typed keys reach it the way a
// user's do (a combo box completes typed text only while it has the focus).
inline bool focus(QWidget *box)
{
    QWidget *window = box->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    box->setFocus(Qt::OtherFocusReason);
    return box->hasFocus();
}

// Drags data over the middle of a control, through its window as the platform's drag and drop
// does: the window finds the control that takes drops there and asks it. Returns whether the
// drop would be taken; when it would and drop is true, the data is dropped.
inline bool drag(QWidget *over, const QMimeData &data, bool drop)
{
    QWidget *window = over->window();
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    const QPoint point = over->mapTo(window, over->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction) {
        move.setDropAction(enter.dropAction());
        move.accept();
    }
    QCoreApplication::sendEvent(handle, &move);
    const bool taken = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    if (taken && drop) {
        QDropEvent dropped(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(move.dropAction());
        QCoreApplication::sendEvent(handle, &dropped);
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(handle, &leave);
    }
    return taken;
}

// Chooses an entry of a list with a click in its drop-down, as a user does (a choice made so
// is an activation, which typing is not). False when the list has no such entry.
inline bool choose(QComboBox *list, const QString &entry)
{
    const int row = list->findText(entry);
    if (row < 0)
        return false;
    list->showPopup();
    QAbstractItemView *view = list->view();
    const QModelIndex index = list->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return list->currentText() == entry;
}

} // namespace WindowInput
