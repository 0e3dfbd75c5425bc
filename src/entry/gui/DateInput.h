#pragma once

#include <QWidget>

class DateDragLabel;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

// 日付入力支援: a month calendar kept open beside the main window. Its date label, written
// "yyyy/m/d", can be dragged onto date boxes; "先を計算" moves the shown date by a period.
// The days the patent office is closed show in red, named when pointed at and when picked.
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
    void markClosedDays(int year, int month);

    QCalendarWidget *m_calendar;
    DateDragLabel *m_dateLabel;
    QLabel *m_closedDay;
    QPushButton *m_todayButton;
    QComboBox *m_amountBox;
    QComboBox *m_unitBox;
    QPushButton *m_calculateButton;
};
