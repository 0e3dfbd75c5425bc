#include "common/gui/OpenEditors.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QWidget>

void OpenEditors::commit(QWidget *window)
{
    for (QAbstractItemView *grid : window->findChildren<QAbstractItemView *>()) {
        // An editor open on a cell is the widget of its index.
        QWidget *editor = grid->indexWidget(grid->currentIndex());
        if (!editor)
            continue;
        QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(grid->currentIndex());
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
