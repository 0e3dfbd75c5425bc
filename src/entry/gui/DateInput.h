#pragma once

#include <QWidget>

class DateDragLabel;
class QCalendarWidget;
class QComboBox;
class QPushButton;

// 日付入力支援: a month calendar kept open beside the main window. Its date label, written
// "yyyy/m/d", can be dragged onto date boxes; "先を計算" moves the shown date by a period.
class DateInput : public QWidget
{
    Q_OBJECT

public:
    explicit DateInput(QWidget *parent = nullptr);

    // Shows the date input window beside owner: the open one is brought forward, else a new one starts at
    // today. The window deletes itself when closed.
    static DateInput *open(QWidget *owner);

private:
    void buildControls();
    void showDate(const QDate &date);
    void backToToday();
    void calculateAhead();

    QCalendarWidget *m_calendar;
    DateDragLabel *m_dateLabel;
    QPushButton *m_todayButton;
    QComboBox *m_amountBox;
    QComboBox *m_unitBox;
    QPushButton *m_calculateButton;
};
