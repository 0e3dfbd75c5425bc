#pragma once

#include "search/ExtractionStep.h"
#include "search/PeriodPick.h"
#include "search/ReportFlow.h"

#include <QDialog>

class DateDragLabel;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QWidget;
class Selection;

// データの検索・抽出: narrows the current selection by one field, by words (text mode) or by a
// range of dates (date mode). The dialog builds the step; whoever opened it runs it on
// stepRequested(), while the dialog is still up, and the dialog then closes.
//
// In a stage of the detailed report's flow the dialog shows that stage's step. While a period
// pick is on, the dialog offers only the range of the deadline dates and keeps the two date
// texts in the pick instead of making a step. Cancelling, by the button or the window's close
// box, ends a period pick.
class frmExtraction : public QDialog
{
    Q_OBJECT

public:
    // The field search, or the stage of the report flow that is due.
    frmExtraction(const Selection &selection, const ReportFlow &reportFlow, QWidget *parent = nullptr);
    // The period pick of the detailed deadline search.
    frmExtraction(const Selection &selection, PeriodPick &periodPick, QWidget *parent = nullptr);

    enum class Mode { Text, Dates };
    Mode mode() const { return m_mode; }

    // The entry of the period pick: the deadlines of all three kinds.
    static QString periodPickEntry();

signals:
    // A step to run on the selection: built, or failed on a date box that holds no date.
    void stepRequested(const ExtractionStep &step);

public slots:
    void reject() override;

private:
    void buildControls();
    // A click on an entry of the field box: text or date mode by the entry.
    void chooseField(const QString &entry);
    // The value box lists the values of the field box's column.
    void listValues(const QString &entry);
    void setMode(Mode mode);
    void showCalendarDate(const QDate &date);
    void backToToday();
    void extract();

    frmExtraction(const Selection &selection, PeriodPick *periodPick, const ReportFlow &reportFlow, QWidget *parent);

    const Selection &m_selection;
    // The field search picks no period.
    PeriodPick m_noPick;
    PeriodPick &m_periodPick;
    const ReportFlow m_reportFlow;
    Mode m_mode = Mode::Text;
    QString m_listedColumn;

    QComboBox *m_fieldBox = nullptr;
    QComboBox *m_valueBox = nullptr;
    QStringListModel *m_values = nullptr;
    QLabel *m_textHint = nullptr;
    QRadioButton *m_exact = nullptr;
    QRadioButton *m_contains = nullptr;
    QWidget *m_dateRow = nullptr;
    QLineEdit *m_fromBox = nullptr;
    QLineEdit *m_toBox = nullptr;
    QLabel *m_dateHint = nullptr;
    QWidget *m_calendarPanel = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    DateDragLabel *m_dateLabel = nullptr;
    QPushButton *m_todayButton = nullptr;
    QPushButton *m_extractButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
