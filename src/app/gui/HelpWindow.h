#pragma once

#include <QWidget>

// Shows the program's help page beside the main window.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    HelpWindow(const QString &path, QWidget *owner);
};
