#include "deadlines/gui/frmReportW.h"

#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QCheckBox *check(const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

frmReportW::frmReportW(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmReportW"));
    setWindowTitle(QStringLiteral("レポート出力ウィザード"));
    setModal(true);

    auto *target = new QGroupBox(QStringLiteral("対象"));
    target->setObjectName(QStringLiteral("Frame1"));
    auto *targetLayout = new QVBoxLayout(target);
    m_examination = new QRadioButton(QStringLiteral("審査請求リスト"));
    m_examination->setObjectName(QStringLiteral("Option1(0)"));
    m_examination->setChecked(true);
    m_annuity = new QRadioButton(QStringLiteral("年金納付リスト"));
    m_annuity->setObjectName(QStringLiteral("Option1(1)"));
    targetLayout->addWidget(m_examination);
    targetLayout->addWidget(m_annuity);

    m_applicant = check("Check1", QStringLiteral("出願人指定"), true);
    m_excludeDone = check("Check3", QStringLiteral("処理済を除く"), true);
    m_sort = check("Check2", QStringLiteral("並べ替え指定"), false);

    QPushButton *ok = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("O.K.(&O)"));
    QPushButton *cancel = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("キャンセル(&C)"));
    connect(ok, &QPushButton::clicked, this, &frmReportW::accept);
    connect(cancel, &QPushButton::clicked, this, &frmReportW::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(target);
    for (QCheckBox *box : {m_applicant, m_excludeDone, m_sort})
        layout->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    WindowFit::keep(this, 3600, 3300);
}

ReportFlow::Choice frmReportW::choice() const
{
    ReportFlow::Choice choice;
    choice.kind = m_examination->isChecked() ? ReportFlow::Kind::Examination : ReportFlow::Kind::Annuity;
    choice.applicantStep = m_applicant->isChecked();
    choice.excludeDone = m_excludeDone->isChecked();
    choice.sortRequested = m_sort->isChecked();
    return choice;
}
