/*
 * Makes an 8 by 8 pixel square without a parent, which the caller has to place in a layout.
 */
#include "records/gui/FieldMark.h"

#include <QFrame>

QFrame *FieldMark::square(bool date)
{
    auto *square = new QFrame;
    square->setFixedSize(8, 8);
    // Without this the Window colour set below would not be painted.
    square->setAutoFillBackground(true);
    QPalette p = square->palette();
    p.setColor(QPalette::Window, date ? QColor(255, 128, 128) : QColor(128, 128, 255));
    square->setPalette(p);
    return square;
}
