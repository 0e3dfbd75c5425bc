#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A date box takes a dragged date as text, handed to take, and never inserts dropped data the
// way a box of the toolkit would; dropped files go on to the window, which may import them.
class DateDrop : public QObject
{
    Q_OBJECT

public:
    // The filter lives as long as the box.
    static void takeInto(QWidget *box, std::function<void(const QString &text)> take);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DateDrop(QWidget *box, std::function<void(const QString &text)> take);

    std::function<void(const QString &text)> m_take;
};
