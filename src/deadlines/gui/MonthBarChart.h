#pragma once

#include <QDate>
#include <QMap>
#include <QWidget>

// A bar chart of amounts per month, painted: one bar a month, the month under it (with the
// year at January and at the first month), the largest amount at the top of the scale.
class MonthBarChart : public QWidget
{
    Q_OBJECT

public:
    explicit MonthBarChart(QWidget *parent = nullptr);

    // Months by their first day, in order.
    void setMonths(const QMap<QDate, qint64> &amounts);
    const QMap<QDate, qint64> &months() const { return m_amounts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMap<QDate, qint64> m_amounts;
};
