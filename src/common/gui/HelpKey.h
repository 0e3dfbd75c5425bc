#pragma once

#include <QObject>
#include <functional>

// F1 in any window of the program opens the help at that window's section: the page names its
// sections after the windows. The main window keeps F1 for its own menu entry, whose shortcut
// takes the key before any window sees it.
class HelpKey : public QObject
{
    Q_OBJECT

public:
    // For as long as owner lives, F1 calls open with the name of the window it was pressed in.
    static void offer(std::function<void(const QString &section)> open, QObject *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpKey(std::function<void(const QString &section)> open, QObject *owner);

    std::function<void(const QString &section)> m_open;
};
