#pragma once

#include <QWidget>

class QTextBrowser;

// Shows the program's help page beside the main window.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The page at a section (its anchor, named after a window), or at its top when section is
    // empty; a missing page is reported. The window belongs to owner, unless a modal dialog is
    // up: help asked for while a dialog waits is read beside that dialog.
    static void open(const QString &path, const QString &section, QWidget *owner);

    // The page at its top.
    HelpWindow(const QString &path, QWidget *owner);

private:
    void showSection(const QString &section);

    QString m_path;
    QTextBrowser *m_browser = nullptr;
};
