#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// Runs actions once, when the window system first shows a window on the screen. A window
// manager frames a window before it first shows it: from then on the window's real frame is
// known, which before was only estimated.
class FirstExposure : public QObject
{
    Q_OBJECT

public:
    // Watches a window that has its platform window (one that is shown or being shown). The
    // actions asked of one window run in the order they were asked: the window is fitted to its
    // frame before what stands beside it is placed by that frame.
    static void then(QWidget *window, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstExposure(QWidget *window);

    QList<std::function<void()>> m_actions;
};
