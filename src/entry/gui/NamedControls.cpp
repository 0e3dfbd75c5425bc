/*
 * Builds parentless buttons, line edits and editable combo boxes, each carrying an object name
 * that findChild can match once a layout has given it a parent.
 */
#include "entry/gui/NamedControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QPushButton *NamedControls::button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *NamedControls::box(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QComboBox *NamedControls::editableList(const QString &name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // addItems on an empty combo box selects its first item; index -1 blanks the edit text again.
    c->setCurrentIndex(-1);
    return c;
}
