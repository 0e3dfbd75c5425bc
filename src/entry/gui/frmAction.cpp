#include "entry/gui/frmAction.h"

#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/DateRefusal.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "entry/AddPeriod.h"
#include "entry/DeadlineCalculation.h"
#include "entry/IntermediateEntry.h"
#include "entry/IntermediateTemplates.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 7200;
const int kClosedHeight = 3000;
const int kOpenHeight = 4245;

const QString kCannotCompute = QStringLiteral("算出できません");

} // namespace

frmAction::frmAction(const QString &docket, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAction"));
    setModal(true);
    setWindowTitle(docket + QStringLiteral(": 中間処理入力"));
    buildControls();
    txt整理番号->setText(docket);
    setSectionOpen(false);
    loadContents();
    chooseContent(DataCombo1->currentText());
}

void frmAction::buildControls()
{
    DataCombo1 = NamedControls::editableList(QStringLiteral("DataCombo1"), {});
    Command4 = NamedControls::button(QStringLiteral("Command4"), QStringLiteral("内容登録"));
    txt発生日 = NamedControls::box(QStringLiteral("txt発生日"));
    Command1 = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("期限日算出"));
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel;
    Label2->setObjectName(QStringLiteral("Label2"));
    txt期限日 = NamedControls::box(QStringLiteral("txt期限日"));
    txt回答 = NamedControls::box(QStringLiteral("txt回答"));
    txt処理日 = NamedControls::box(QStringLiteral("txt処理日"));
    Command2 = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("登録(&R)"));
    Command3 = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("キャンセル(&C)"));
    txt整理番号 = NamedControls::box(QStringLiteral("txt整理番号"));
    txt整理番号->hide();

    auto *entry = new QGridLayout;
    entry->setVerticalSpacing(4);
    entry->addWidget(new QLabel(QStringLiteral("内容")), 0, 0);
    entry->addWidget(DataCombo1, 0, 1, 1, 3);
    entry->addWidget(Command4, 0, 4);
    entry->addWidget(new QLabel(QStringLiteral("発生日")), 1, 0);
    entry->addWidget(txt発生日, 1, 1);
    entry->addWidget(Command1, 1, 2);
    auto *period = new QHBoxLayout;
    period->addWidget(Label1);
    period->addWidget(Label2);
    period->addStretch();
    entry->addLayout(period, 1, 3, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("期限日")), 2, 0);
    entry->addWidget(txt期限日, 2, 1);
    entry->addWidget(new QLabel(QStringLiteral("処理日")), 2, 2, Qt::AlignRight);
    entry->addWidget(txt処理日, 2, 3);
    entry->addWidget(new QLabel(QStringLiteral("回答")), 3, 0);
    entry->addWidget(txt回答, 3, 1, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(txt整理番号);
    entry->addLayout(buttons, 4, 0, 1, 5);
    entry->setColumnStretch(3, 1);

    Text1 = NamedControls::box(QStringLiteral("Text1"));
    Combo3 = NamedControls::editableList(QStringLiteral("Combo3"), periodUnits());
    Combo2 = NamedControls::editableList(QStringLiteral("Combo2"), usualPeriodCounts());
    Command5 = NamedControls::button(QStringLiteral("Command5"), QStringLiteral("登録(&R)"));

    m_section = new QWidget;
    auto *sectionLayout = new QGridLayout(m_section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setVerticalSpacing(4);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    sectionLayout->addWidget(rule, 0, 0, 1, 4);
    sectionLayout->addWidget(new QLabel(QStringLiteral("内容")), 1, 0);
    sectionLayout->addWidget(Text1, 1, 1, 1, 3);
    sectionLayout->addWidget(new QLabel(QStringLiteral("日数")), 2, 0);
    sectionLayout->addWidget(Combo3, 2, 1);
    sectionLayout->addWidget(Combo2, 2, 2);
    sectionLayout->addWidget(Command5, 2, 3, Qt::AlignRight);
    sectionLayout->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(entry);
    layout->addWidget(m_section);
    layout->addStretch();

    connect(DataCombo1, &QComboBox::editTextChanged, this, &frmAction::chooseContent);
    connect(Command1, &QPushButton::clicked, this, &frmAction::computeDeadline);
    connect(Command2, &QPushButton::clicked, this, &frmAction::storeEntry);
    connect(Command3, &QPushButton::clicked, this, &frmAction::reject);
    connect(Command4, &QPushButton::clicked, this, &frmAction::toggleTemplateSection);
    connect(Command5, &QPushButton::clicked, this, &frmAction::storeTemplate);
}

void frmAction::loadContents()
{
    QString error;
    const std::optional<QStringList> contents = IntermediateTemplates::contents(&error);
    if (!contents) {
        UiServices::messages().warn(QStringLiteral("中間処理テンプレートを読み込めません（%1）。").arg(error));
        return;
    }
    const QString typed = DataCombo1->currentText();
    {
        const QSignalBlocker quiet(DataCombo1);
        DataCombo1->clear();
        DataCombo1->addItems(*contents);
        DataCombo1->setCurrentIndex(-1);
        DataCombo1->setEditText(typed);
    }
}

void frmAction::chooseContent(const QString &text)
{
    QString error;
    m_chosen = text.isEmpty() ? std::nullopt : IntermediateTemplates::find(text, &error);
    if (!error.isEmpty())
        UiServices::messages().warn(QStringLiteral("中間処理テンプレートを読み込めません（%1）。").arg(error));
    Command1->setEnabled(m_chosen.has_value() && !m_sectionOpen);
    Label1->setVisible(m_chosen.has_value());
    Label2->setVisible(m_chosen.has_value());
    Label1->setText(m_chosen ? m_chosen->unit : QString());
    Label2->setText(m_chosen ? m_chosen->count.toString() : QString());
}

void frmAction::computeDeadline()
{
    if (!m_chosen)
        return;
    using Outcome = DeadlineCalculation::Outcome;
    const DeadlineCalculation::Result result = DeadlineCalculation::compute(txt発生日->text(), *m_chosen);
    Messages &messages = UiServices::messages();
    switch (result.outcome) {
    case Outcome::Computed:
        txt期限日->setText(JapaneseDate::written(result.deadline));
        break;
    case Outcome::OccurredEmpty:
        messages.warn(QStringLiteral("発生日を入力してください｡"), kCannotCompute);
        break;
    case Outcome::OccurredMalformed:
        messages.warn(QStringLiteral("発生日の形式が間違っています。"));
        txt発生日->clear();
        break;
    case Outcome::NoCount:
        break;
    case Outcome::CountMalformed:
        messages.warn(QStringLiteral("テンプレート「%1」の日数「%2」が整数ではないため、期限日を算出できません。")
                          .arg(m_chosen->content, m_chosen->count.toString()),
                      kCannotCompute);
        break;
    case Outcome::UnitUnknown:
        messages.warn(QStringLiteral("テンプレート「%1」の単位「%2」が「日」「月」「年」「週」のいずれでもないため、期限日を算出できません。")
                          .arg(m_chosen->content, m_chosen->unit),
                      kCannotCompute);
        break;
    case Outcome::OutOfRange:
        messages.warn(QStringLiteral("期限日が扱える日付の範囲（西暦1年から9999年まで）を超えます。"), kCannotCompute);
        break;
    }
}

void frmAction::storeEntry()
{
    IntermediateEntry entry;
    entry.docket = txt整理番号->text();
    entry.content = DataCombo1->currentText();
    entry.occurred = txt発生日->text();
    entry.deadline = txt期限日->text();
    entry.reply = txt回答->text();
    entry.done = txt処理日->text();

    const QString malformed = entry.firstMalformedDate();
    if (!malformed.isEmpty()) {
        DateRefusal::refuse(findChild<QLineEdit *>(QStringLiteral("txt") + malformed));
        return;
    }
    QString error;
    if (!entry.store(&error)) {
        UiServices::messages().warn(QStringLiteral("データベースが中間処理を登録しませんでした（%1）。").arg(error),
                                    QStringLiteral("登録できません"));
        return;
    }
    emit stored();
    accept();
}

void frmAction::toggleTemplateSection()
{
    if (!m_sectionOpen) {
        Text1->clear();
        Combo3->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
    }
    setSectionOpen(!m_sectionOpen);
    if (m_sectionOpen)
        Text1->setFocus();
}

void frmAction::storeTemplate()
{
    QString error;
    if (!IntermediateTemplates::store(Text1->text(), Combo3->currentText().trimmed(), Combo2->currentText(), &error)) {
        UiServices::messages().warn(error, QStringLiteral("テンプレートを登録できません"));
        return;
    }
    setSectionOpen(false);
    loadContents();
    chooseContent(DataCombo1->currentText());
}

void frmAction::setSectionOpen(bool open)
{
    m_sectionOpen = open;
    m_section->setVisible(open);
    Command4->setText(open ? QStringLiteral("戻す") : QStringLiteral("内容登録"));
    const QList<QWidget *> entryControls = {DataCombo1, txt発生日, txt期限日, txt回答, txt処理日, Command2, Command3};
    for (QWidget *entryControl : entryControls)
        entryControl->setEnabled(!open);
    Command1->setEnabled(!open && m_chosen.has_value());
    WindowFit::keep(this, kWidth, open ? kOpenHeight : kClosedHeight);
}
