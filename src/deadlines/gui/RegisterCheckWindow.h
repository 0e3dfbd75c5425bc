#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class RegisterCheckModel;

// 期限の点検: the stored deadlines of the register that disagree with the law, one a row with
// the stored and the computed day and the rule, checked again at will and exported as CSV; 詳細
// shows the application of a row in the main window.
class RegisterCheckWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RegisterCheckWindow(QWidget *parent = nullptr);

    // Shows the window beside owner and checks the register: the open one is brought forward and
    // checks again. The window deletes itself when closed.
    static RegisterCheckWindow *open(QWidget *owner);

    // Checks the register on the program's connection; a long check shows its progress and can
    // be stopped, which keeps the rows of the last check.
    void check();

signals:
    // 詳細 or a double click: the application of the chosen row's docket.
    void docketChosen(const QString &docket);

private:
    void chooseDetails();
    void exportRows();

    QLabel *m_summary;
    QTableView *m_grid;
    RegisterCheckModel *m_model;
    QPushButton *m_checkButton;
    QPushButton *m_exportButton;
    QPushButton *m_detailsButton;
    QPushButton *m_closeButton;
};
