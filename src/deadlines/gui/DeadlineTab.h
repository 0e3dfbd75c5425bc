#pragma once

#include "deadlines/DeadlineSearch.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class RowSetTableModel;
class Selection;

// The deadline tab of the list window: the period, the search, the view choice and, per
// deadline kind, its counts, its done/open choice, its list and its buttons. The search itself
// is DeadlineSearch; this tab reads the boxes and shows the results.
class DeadlineTab : public QWidget
{
    Q_OBJECT

public:
    explicit DeadlineTab(Selection &selection, QWidget *parent = nullptr);
    ~DeadlineTab() override;

    // "検索": the period from the boxes, then the counts and lists over the selection.
    void search();
    // The search again over the same period, after applications were deleted; nothing when no
    // search is in effect.
    void refresh();
    void clear_all();
    void button_off();
    // The simple report of a kind's list as it is shown, in a preview window.
    // False when the list could not be read (then with a warning); no report is shown.
    bool showReport(DeadlineKind kind);
    // The simple reports of the three lists, in the order intermediate, examination, annuity.
    void showReports();

    enum class View { All, Examination, Intermediate, Annuity };
    void setView(View view);

signals:
    // "詳細": the application of the list's current row, by its identity in 出願管理.
    void applicationChosen(qint64 identity);
    void docketChosen(const QString &docket);
    void descriptionChanged(const QString &text);

private:
    struct PickedTexts
    {
        QString from;
        QString to;
    };
    void runSearch(const PickedTexts *picked);
    // "詳細検索": the period is picked in the field-search dialog; the picked dates replace the
    // period from the boxes, and a text that is no date fails the search.
    void pickPeriod();
    struct Panel
    {
        DeadlineKind kind;
        QGroupBox *frame = nullptr;
        QButtonGroup *choice = nullptr;
        QLabel *all = nullptr;
        QLabel *done = nullptr;
        QLabel *open = nullptr;
        QTableView *grid = nullptr;
        RowSetTableModel *model = nullptr;
        QPushButton *details = nullptr;
        QPushButton *report = nullptr;
        QPushButton *csv = nullptr;
    };
    QWidget *buildPeriodRow();
    QWidget *buildViewChoice();
    void buildPanel(Panel &panel);
    Panel &panel(DeadlineKind kind);
    void showCounts();
    void showList(Panel &panel);
    void choose(Panel &panel, int option);
    void chooseDetails(const Panel &panel);
    // "カレンダーに書き出す(.ics)..." and a list's "CSVに書き出す...".
    void exportCalendar();
    void exportList(const Panel &panel);

    Selection &m_selection;
    DeadlineSearch m_search;
    QComboBox *m_count = nullptr;
    QComboBox *m_unit = nullptr;
    QLabel *m_period = nullptr;
    QPushButton *m_calendar = nullptr;
    QSpinBox *m_alarmDays = nullptr;
    Panel m_panels[3];
};
