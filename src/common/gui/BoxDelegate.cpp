#include "common/gui/BoxDelegate.h"

#include "common/gui/NamedControls.h"

QWidget *BoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        NamedControls::refuseDroppedText(editor);
    return editor;
}
