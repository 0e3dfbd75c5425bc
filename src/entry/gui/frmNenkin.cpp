#include "entry/gui/frmNenkin.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/DateRefusal.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "entry/AnnuityPayment.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmNenkin::frmNenkin(const AnnuityContext &application, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNenkin"));
    setModal(true);
    setWindowTitle(application.docket + QStringLiteral(": 年金納付記録追加"));
    buildControls();
    WindowFit::keep(this, 4500, 3900);

    QString error;
    m_payment = AnnuityPayment::open(application, &error);
    if (!m_payment) {
        UiServices::messages().warn(QStringLiteral("年金納付記録を読み込めません（%1）。").arg(error));
        Command2->setEnabled(false);
        return;
    }
    const AnnuityPayment::Fields &shown = m_payment->opening();
    txt整理番号->setText(shown.docket);
    txt年金種別->setText(shown.kind);
    Combo1->setEditText(shown.years);
    txt請求項数->setText(shown.claims);
    txt納付期限日->setText(shown.dueDate);
    txt納付日->setText(shown.paidDate);
    txt納付金額->setText(shown.amount);
}

frmNenkin::~frmNenkin() = default;

void frmNenkin::buildControls()
{
    Combo1 = NamedControls::editableList(QStringLiteral("Combo1"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"),
                                                                    QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")});
    txt請求項数 = NamedControls::box(QStringLiteral("txt請求項数"));
    txt納付期限日 = NamedControls::box(QStringLiteral("txt納付期限日"));
    txt納付日 = NamedControls::box(QStringLiteral("txt納付日"));
    txt納付金額 = NamedControls::box(QStringLiteral("txt納付金額"));
    txt次回納付期限日 = NamedControls::box(QStringLiteral("txt次回納付期限日"));
    Command2 = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("登録(&R)"));
    Command3 = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("キャンセル(&C)"));
    txt整理番号 = NamedControls::box(QStringLiteral("txt整理番号"));
    txt年金種別 = NamedControls::box(QStringLiteral("txt年金種別"));
    txt整理番号->hide();
    txt年金種別->hide();

    auto *form = new QFormLayout;
    form->setVerticalSpacing(4);
    form->addRow(QStringLiteral("納付年分"), Combo1);
    form->addRow(QStringLiteral("請求項数"), txt請求項数);
    form->addRow(QStringLiteral("納付期限日"), txt納付期限日);
    form->addRow(QStringLiteral("納付日"), txt納付日);
    form->addRow(QStringLiteral("納付金額"), txt納付金額);
    form->addRow(QStringLiteral("次回納付期限日"), txt次回納付期限日);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(txt整理番号);
    buttons->addWidget(txt年金種別);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, &frmNenkin::storePayment);
    connect(Command3, &QPushButton::clicked, this, &frmNenkin::reject);
}

void frmNenkin::storePayment()
{
    AnnuityPayment::Fields fields;
    fields.docket = txt整理番号->text();
    fields.kind = txt年金種別->text();
    fields.years = Combo1->currentText();
    fields.claims = txt請求項数->text();
    fields.dueDate = txt納付期限日->text();
    fields.paidDate = txt納付日->text();
    fields.amount = txt納付金額->text();
    fields.nextDueDate = txt次回納付期限日->text();

    const QString malformed = fields.firstMalformedDate();
    if (!malformed.isEmpty()) {
        DateRefusal::refuse(findChild<QLineEdit *>(QStringLiteral("txt") + malformed));
        return;
    }
    QString error;
    if (!m_payment->store(fields, &error)) {
        UiServices::messages().warn(QStringLiteral("データベースが納付記録を登録しませんでした（%1）。何も登録されていません。").arg(error),
                                    QStringLiteral("登録できません"));
        return;
    }
    emit stored();
    accept();
}
