#include "entry/gui/frmNenkin.h"

#include "common/Clock.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/DateRefusal.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "data/Connection.h"
#include "entry/AnnuityPayment.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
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
    WindowFit::keep(this, 8400, 7800);

    QString error;
    m_payment = AnnuityPayment::open(application, &error);
    if (!m_payment) {
        UiServices::messages().warn(QStringLiteral("年金納付記録を読み込めません（%1）。").arg(error));
        m_storeButton->setEnabled(false);
        return;
    }
    const AnnuityPayment::Fields &shown = m_payment->opening();
    m_docket = shown.docket;
    m_kind = shown.kind;
    m_yearsBox->setEditText(shown.years);
    m_claimsBox->setText(shown.claims);
    m_dueDateBox->setText(shown.dueDate);
    m_paidDateBox->setText(shown.paidDate);
    m_amountBox->setText(shown.amount);

    // The row being edited is the payment itself: it counts among the years paid only once stored.
    const qint32 edited = application.nextDueText == AnnuityPayment::noAnnuityText ? 0 : application.currentRowKey;
    m_right = AnnuityAssistant::read(Connection::name, application, edited, &error);
    if (!m_right)
        m_adviceLabel->setText(QStringLiteral("納付済みの年分を読めません（%1）。").arg(error));
    showAdvice();
    connect(m_yearsBox, &QComboBox::editTextChanged, this, &frmNenkin::showAdvice);
    for (QLineEdit *box : {m_claimsBox, m_paidDateBox, m_dueDateBox})
        connect(box, &QLineEdit::textChanged, this, &frmNenkin::showAdvice);
}

frmNenkin::~frmNenkin() = default;

void frmNenkin::buildControls()
{
    m_yearsBox = NamedControls::editableList(QStringLiteral("Combo1"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"),
                                                                       QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20")});
    m_claimsBox = NamedControls::box(QStringLiteral("txt請求項数"));
    m_dueDateBox = NamedControls::box(QStringLiteral("txt納付期限日"));
    m_paidDateBox = NamedControls::box(QStringLiteral("txt納付日"));
    m_amountBox = NamedControls::box(QStringLiteral("txt納付金額"));
    m_nextDueDateBox = NamedControls::box(QStringLiteral("txt次回納付期限日"));
    m_storeButton = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("登録(&R)"));
    m_cancelButton = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("キャンセル(&C)"));
    m_adviceLabel = new QLabel;
    m_adviceLabel->setObjectName(QStringLiteral("lblAssistant"));
    m_adviceLabel->setWordWrap(true);
    m_adviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_adviceLabel->setFrameShape(QFrame::StyledPanel);
    m_adviceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the longest advice (seven lines, some of them wrapped) in the font in use.
    m_adviceLabel->setMinimumHeight(m_adviceLabel->fontMetrics().lineSpacing() * 10);
    m_fillButton = NamedControls::button(QStringLiteral("cmdAssistant"), QStringLiteral("公定料金と次回期限を入れる(&F)"));
    m_fillButton->setToolTip(QStringLiteral("納付金額と次回納付期限日に上の計算を入れます。入れた後も書き換えられます。"));

    auto *form = new QFormLayout;
    form->setVerticalSpacing(4);
    form->addRow(QStringLiteral("納付年分"), m_yearsBox);
    form->addRow(QStringLiteral("請求項数"), m_claimsBox);
    form->addRow(QStringLiteral("納付期限日"), m_dueDateBox);
    form->addRow(QStringLiteral("納付日"), m_paidDateBox);
    form->addRow(QStringLiteral("納付金額"), m_amountBox);
    form->addRow(QStringLiteral("次回納付期限日"), m_nextDueDateBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_storeButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(form);
    layout->addWidget(m_adviceLabel, 1);
    auto *fill = new QHBoxLayout;
    fill->addStretch();
    fill->addWidget(m_fillButton);
    layout->addLayout(fill);
    layout->addLayout(buttons);

    connect(m_storeButton, &QPushButton::clicked, this, &frmNenkin::storePayment);
    connect(m_cancelButton, &QPushButton::clicked, this, &frmNenkin::reject);
    connect(m_fillButton, &QPushButton::clicked, this, &frmNenkin::fillFromAdvice);
}

void frmNenkin::showAdvice()
{
    if (!m_right) {
        m_fillButton->setEnabled(false);
        return;
    }
    m_advice = AnnuityAssistant::advise(*m_right,
                                        {m_yearsBox->currentText(), m_claimsBox->text(), m_paidDateBox->text(), m_dueDateBox->text()},
                                        UiServices::clock().today());
    m_adviceLabel->setText(m_advice.told.join(u'\n'));
    m_fillButton->setEnabled(m_advice.charged && (m_advice.amount || m_advice.nextDue.legal().isValid()));
}

void frmNenkin::fillFromAdvice()
{
    if (m_advice.amount)
        m_amountBox->setText(QString::number(*m_advice.amount));
    if (m_advice.nextDue.legal().isValid())
        m_nextDueDateBox->setText(JapaneseDate::written(m_advice.nextDue.legal()));
}

void frmNenkin::storePayment()
{
    AnnuityPayment::Fields fields;
    fields.docket = m_docket;
    fields.kind = m_kind;
    fields.years = m_yearsBox->currentText();
    fields.claims = m_claimsBox->text();
    fields.dueDate = m_dueDateBox->text();
    fields.paidDate = m_paidDateBox->text();
    fields.amount = m_amountBox->text();
    fields.nextDueDate = m_nextDueDateBox->text();

    const QString malformed = fields.firstMalformedDate();
    if (!malformed.isEmpty()) {
        DateRefusal::refuse(findChild<QLineEdit *>(NamedControls::boxName(malformed)));
        return;
    }
    QString error;
    if (!m_payment->store(fields, &error)) {
        if (m_payment->metOtherDesk()) {
            UiServices::messages().warn(m_payment->conflictMessage(), QStringLiteral("他の端末による変更"), m_payment->conflictDetails());
            return;
        }
        UiServices::messages().warn(QStringLiteral("データベースが納付記録を登録しませんでした（%1）。何も登録されていません。").arg(error),
                                    QStringLiteral("登録できません"));
        return;
    }
    emit stored();
    accept();
}
