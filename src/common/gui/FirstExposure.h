#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, when the window system first shows a window on the screen. A window
// manager frames a window before it first shows it: from then on the window's real frame is
// known, which before was only estimated.
class FirstExposure : public QObject
{
    Q_OBJECT

public:
    // Watches a window that has its platform window (one that is shown or being shown).
    static void then(QWidget *window, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstExposure(QWidget *window, std::function<void()> action);

    std::function<void()> m_action;
};
