#pragma once

#include "search/ReportFlow.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The report wizard: which detailed report, whether an applicant step comes first, whether
// done deadlines are left out and whether the rows are sorted by the user. "O.K.(&O)" accepts
// the choice, with which the report flow starts.
class frmReportW : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportW(QWidget *parent = nullptr);

    ReportFlow::Choice choice() const;

private:
    QRadioButton *m_examination = nullptr;
    QRadioButton *m_annuity = nullptr;
    QCheckBox *m_applicant = nullptr;
    QCheckBox *m_excludeDone = nullptr;
    QCheckBox *m_sort = nullptr;
};
