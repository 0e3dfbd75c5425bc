#pragma once

#include "deadlines/AnnuityForecast.h"

#include <QWidget>

class MonthBarChart;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// 年金の予定 of the list window: the annuities and renewals that fall due within a period from
// today, with their fees, the totals per calendar year and per 特許出願人 and a bar chart of
// the amounts per month; printed and saved as PDF through the report preview, or written as CSV.
class AnnuityForecastTab : public QWidget
{
    Q_OBJECT

public:
    explicit AnnuityForecastTab(QWidget *parent = nullptr);

    // Reads the register again for the period typed; a refused period or register is told.
    void forecast();
    const AnnuityForecast &shown() const { return m_forecast; }
    // The list window takes its size from its deadline tab; this tab lives in what it is given.
    QSize minimumSizeHint() const override { return QSize(); }

private:
    void showReport();
    void exportCsv();
    void showForecast();

    QComboBox *m_count;
    QComboBox *m_unit;
    QLabel *m_period;
    QTableWidget *m_rows;
    QTableWidget *m_totals;
    MonthBarChart *m_chart;
    QPushButton *m_report;
    QPushButton *m_csv;
    AnnuityForecast m_forecast;
    bool m_forecasted = false;
};
