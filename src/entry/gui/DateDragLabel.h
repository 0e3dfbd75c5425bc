#pragma once

#include <QLabel>
#include <QPoint>

class QMimeData;

// A label that can be dragged onto a date box: the drag carries the label's text as plain text
// and nothing else, so a drop sets exactly what the label reads. It shows as the system's
// yellow, framed date box.
class DateDragLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DateDragLabel(const QString &objectName, QWidget *parent = nullptr);

    // The data a drag of the label carries now; the caller owns it.
    QMimeData *dragData() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressedAt;
    bool m_pressed = false;
};
