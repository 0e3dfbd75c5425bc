#pragma once

#include <QDialog>

struct ReportFlow;
class QCheckBox;
class QRadioButton;

// The report wizard: which detailed report, whether an applicant step comes first, whether
// done deadlines are left out and whether the rows are sorted by the user. "O.K.(&O)" starts the
// report flow with these settings.
class frmReportW : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportW(ReportFlow &flow, QWidget *parent = nullptr);

    void accept() override;
    void reject() override;

private:
    ReportFlow &m_flow;
    QRadioButton *m_examination = nullptr;
    QRadioButton *m_annuity = nullptr;
    QCheckBox *m_applicant = nullptr;
    QCheckBox *m_excludeDone = nullptr;
    QCheckBox *m_sort = nullptr;
};
