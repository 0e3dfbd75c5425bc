#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <optional>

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

// The point of the window over the middle of what it shows of a control, once every area that
// scrolls the control has brought it into view, as a user scrolls to a box before dropping onto
// it. On a small screen a box may lie scrolled under the controls below its area, where its own
// middle is no point of it. Empty when the window shows no part of the control there.
inline std::optional<QPoint> pointOver(QWidget *control)
{
    QWidget *window = control->window();
    for (QWidget *p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control);
    }
    QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
    for (QWidget *p = control->parentWidget(); p; p = p == window ? nullptr : p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (shown.isEmpty())
        return std::nullopt;
    const QPoint point = shown.center();
    QWidget *at = window->childAt(point);
    if (at != control && !control->isAncestorOf(at))
        return std::nullopt;
    return point;
}

// Drags data over the middle of a control, through its window as the platform's drag and drop
// does: the window finds the control that takes drops there and asks it. Returns whether the
// drop would be taken; when it would and drop is true, the data is dropped. A control that the
// window shows nowhere fails the test: a drag over it would ask another control.
inline bool drag(QWidget *over, const QMimeData &data, bool drop)
{
    QWidget *window = over->window();
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    const std::optional<QPoint> shown = pointOver(over);
    if (!shown) {
        const QString message = QStringLiteral("no point of the window lies over %1 %2")
                                    .arg(QString::fromLatin1(over->metaObject()->className()), over->objectName());
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return false;
    }
    const QPoint point = *shown;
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
