#include "entry/gui/frmAction.h"

#include "common/AddPeriod.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/DateRefusal.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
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
    , m_docket(docket)
{
    setObjectName(QStringLiteral("frmAction"));
    setModal(true);
    setWindowTitle(docket + QStringLiteral(": 中間処理入力"));
    buildControls();
    setSectionOpen(false);
    loadContents();
    chooseContent(m_contentBox->currentText());
}

void frmAction::buildControls()
{
    m_contentBox = NamedControls::editableList(QStringLiteral("DataCombo1"), {});
    m_templateButton = NamedControls::button(QStringLiteral("Command4"), QStringLiteral("内容登録"));
    m_occurredBox = NamedControls::box(QStringLiteral("txt発生日"));
    m_computeButton = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("期限日算出"));
    m_unitLabel = new QLabel;
    m_unitLabel->setObjectName(QStringLiteral("Label1"));
    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("Label2"));
    m_deadlineBox = NamedControls::box(QStringLiteral("txt期限日"));
    // Why the computed deadline is later than the period's arithmetic: a clerk checks it.
    m_deadlineNote = new QLabel;
    m_deadlineNote->setObjectName(QStringLiteral("lblDeadlineNote"));
    m_replyBox = NamedControls::box(QStringLiteral("txt回答"));
    m_doneBox = NamedControls::box(QStringLiteral("txt処理日"));
    m_storeButton = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("登録(&R)"));
    m_cancelButton = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("キャンセル(&C)"));

    auto *entry = new QGridLayout;
    entry->setVerticalSpacing(4);
    entry->addWidget(new QLabel(QStringLiteral("内容")), 0, 0);
    entry->addWidget(m_contentBox, 0, 1, 1, 3);
    entry->addWidget(m_templateButton, 0, 4);
    entry->addWidget(new QLabel(QStringLiteral("発生日")), 1, 0);
    entry->addWidget(m_occurredBox, 1, 1);
    entry->addWidget(m_computeButton, 1, 2);
    auto *period = new QHBoxLayout;
    period->addWidget(m_unitLabel);
    period->addWidget(m_countLabel);
    period->addStretch();
    entry->addLayout(period, 1, 3, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("期限日")), 2, 0);
    entry->addWidget(m_deadlineBox, 2, 1);
    entry->addWidget(new QLabel(QStringLiteral("処理日")), 2, 2, Qt::AlignRight);
    entry->addWidget(m_doneBox, 2, 3);
    entry->addWidget(m_deadlineNote, 3, 1, 1, 4);
    entry->addWidget(new QLabel(QStringLiteral("回答")), 4, 0);
    entry->addWidget(m_replyBox, 4, 1, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_storeButton);
    buttons->addWidget(m_cancelButton);
    entry->addLayout(buttons, 5, 0, 1, 5);
    entry->setColumnStretch(3, 1);

    m_templateContentBox = NamedControls::box(QStringLiteral("Text1"));
    m_templateUnitBox = NamedControls::editableList(QStringLiteral("Combo3"), periodUnits());
    m_templateCountBox = NamedControls::editableList(QStringLiteral("Combo2"), usualPeriodCounts());
    m_storeTemplateButton = NamedControls::button(QStringLiteral("Command5"), QStringLiteral("登録(&R)"));
    // The boxes show the longest unit and count whole, whatever the fonts.
    for (QComboBox *box : {m_templateUnitBox, m_templateCountBox}) {
        box->setMinimumContentsLength(box == m_templateCountBox ? 6 : 2);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    m_section = new QWidget;
    auto *sectionLayout = new QGridLayout(m_section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setVerticalSpacing(4);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    sectionLayout->addWidget(rule, 0, 0, 1, 4);
    sectionLayout->addWidget(new QLabel(QStringLiteral("内容")), 1, 0);
    sectionLayout->addWidget(m_templateContentBox, 1, 1, 1, 3);
    sectionLayout->addWidget(new QLabel(QStringLiteral("日数")), 2, 0);
    sectionLayout->addWidget(m_templateUnitBox, 2, 1);
    sectionLayout->addWidget(m_templateCountBox, 2, 2);
    sectionLayout->addWidget(m_storeTemplateButton, 2, 3, Qt::AlignRight);
    sectionLayout->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(entry);
    layout->addWidget(m_section);
    layout->addStretch();

    connect(m_contentBox, &QComboBox::editTextChanged, this, &frmAction::chooseContent);
    connect(m_computeButton, &QPushButton::clicked, this, &frmAction::computeDeadline);
    // A deadline typed over the computed one is the clerk's own: the note no longer speaks of it.
    connect(m_deadlineBox, &QLineEdit::textEdited, m_deadlineNote, &QLabel::clear);
    connect(m_storeButton, &QPushButton::clicked, this, &frmAction::storeEntry);
    connect(m_cancelButton, &QPushButton::clicked, this, &frmAction::reject);
    connect(m_templateButton, &QPushButton::clicked, this, &frmAction::toggleTemplateSection);
    connect(m_storeTemplateButton, &QPushButton::clicked, this, &frmAction::storeTemplate);
}

void frmAction::loadContents()
{
    QString error;
    const std::optional<QStringList> contents = IntermediateTemplates::contents(&error);
    if (!contents) {
        UiServices::messages().warn(QStringLiteral("中間処理テンプレートを読み込めません（%1）。").arg(error));
        return;
    }
    const QString typed = m_contentBox->currentText();
    {
        const QSignalBlocker quiet(m_contentBox);
        m_contentBox->clear();
        m_contentBox->addItems(*contents);
        m_contentBox->setCurrentIndex(-1);
        m_contentBox->setEditText(typed);
    }
}

void frmAction::chooseContent(const QString &text)
{
    QString error;
    m_chosen = text.isEmpty() ? std::nullopt : IntermediateTemplates::find(text, &error);
    if (!error.isEmpty())
        UiServices::messages().warn(QStringLiteral("中間処理テンプレートを読み込めません（%1）。").arg(error));
    m_computeButton->setEnabled(m_chosen.has_value() && !m_sectionOpen);
    m_unitLabel->setVisible(m_chosen.has_value());
    m_countLabel->setVisible(m_chosen.has_value());
    m_unitLabel->setText(m_chosen ? m_chosen->unit : QString());
    m_countLabel->setText(m_chosen ? m_chosen->count.toString() : QString());
}

void frmAction::computeDeadline()
{
    if (!m_chosen)
        return;
    using Outcome = DeadlineCalculation::Outcome;
    const DeadlineCalculation::Result result = DeadlineCalculation::compute(m_occurredBox->text(), *m_chosen);
    Messages &messages = UiServices::messages();
    switch (result.outcome) {
    case Outcome::Computed:
        m_deadlineBox->setText(JapaneseDate::written(result.deadline));
        m_deadlineNote->setText(result.closedNote);
        break;
    case Outcome::OccurredEmpty:
        messages.warn(QStringLiteral("発生日を入力してください｡"), kCannotCompute);
        break;
    case Outcome::OccurredMalformed:
        messages.warn(QStringLiteral("発生日の形式が間違っています。"));
        m_occurredBox->clear();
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
    entry.docket = m_docket;
    entry.content = m_contentBox->currentText();
    entry.occurred = m_occurredBox->text();
    entry.deadline = m_deadlineBox->text();
    entry.reply = m_replyBox->text();
    entry.done = m_doneBox->text();

    const QString malformed = entry.firstMalformedDate();
    if (!malformed.isEmpty()) {
        DateRefusal::refuse(findChild<QLineEdit *>(NamedControls::boxName(malformed)));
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
        m_templateContentBox->clear();
        m_templateUnitBox->setCurrentIndex(-1);
        m_templateCountBox->setCurrentIndex(-1);
    }
    setSectionOpen(!m_sectionOpen);
    if (m_sectionOpen)
        m_templateContentBox->setFocus();
}

void frmAction::storeTemplate()
{
    QString error;
    if (!IntermediateTemplates::store(m_templateContentBox->text(), m_templateUnitBox->currentText().trimmed(),
                                      m_templateCountBox->currentText(), &error)) {
        UiServices::messages().warn(error, QStringLiteral("テンプレートを登録できません"));
        return;
    }
    setSectionOpen(false);
    loadContents();
    chooseContent(m_contentBox->currentText());
}

void frmAction::setSectionOpen(bool open)
{
    m_sectionOpen = open;
    m_section->setVisible(open);
    m_templateButton->setText(open ? QStringLiteral("戻す") : QStringLiteral("内容登録"));
    const QList<QWidget *> entryControls = {m_contentBox, m_occurredBox, m_deadlineBox, m_replyBox,
                                            m_doneBox, m_storeButton, m_cancelButton};
    for (QWidget *entryControl : entryControls)
        entryControl->setEnabled(!open);
    m_computeButton->setEnabled(!open && m_chosen.has_value());
    WindowFit::keep(this, kWidth, open ? kOpenHeight : kClosedHeight);
}
