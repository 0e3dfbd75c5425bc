#pragma once

#include <QWidget>

// The start-up picture: no title bar, centred on the screen, sized to its picture.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    static QPixmap picture();
};
