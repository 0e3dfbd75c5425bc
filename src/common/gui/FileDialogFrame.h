#pragma once

#include <QDialog>
#include <QStringList>

class QFileDialog;
class QHBoxLayout;

// The toolkit's file dialog shown whole inside a window of ours, for what that dialog has no
// place for: a prompt of several lines above the files, a choice besides a file below them.
// The file dialog is used as it is: its own Open, Save and Cancel (and Enter and Esc in it)
// end this window with the same answer.
class FileDialogFrame : public QDialog
{
    Q_OBJECT

public:
    // An empty prompt shows none.
    FileDialogFrame(const QString &title, const QString &prompt, const QString &startFolder, QWidget *parent);

    QFileDialog &files() const { return *m_files; }
    // Puts a control of ours below the files, at the left.
    void addBelow(QWidget *control);
    // Ends the window with an answer that is no file (the address of a server's database).
    void acceptOther(const QString &answer);
    // What the user chose: the answer given instead of a file, or else the files.
    QStringList answer() const;

private:
    QFileDialog *m_files;
    QHBoxLayout *m_below;
    QString m_other;
};
