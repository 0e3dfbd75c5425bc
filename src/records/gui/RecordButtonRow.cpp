#include "records/gui/RecordButtonRow.h"

#include "common/Twips.h"
#include "records/RecordCommands.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// How a button shows in the customer window: not at all, without its tip, or as here.
enum class InCustomers { Absent, WithoutTip, WithTip };

struct ButtonFace
{
    const char *name;
    const char *caption;
    const char *tip;
    bool navigation;
    InCustomers inCustomers;
};

const ButtonFace kFaces[] = {
    {"cmdFirst", "<<", "先頭のレコードに移動します。", true, InCustomers::WithoutTip},
    {"cmdPrevious", "<", "レコードを１つ戻ります。", true, InCustomers::WithoutTip},
    {"cmdNext", ">", "レコードを１つ進めます。", true, InCustomers::WithoutTip},
    {"cmdLast", ">>", "最終レコードに移動します。", true, InCustomers::WithoutTip},
    {"cmdPre", "プレビュー(&P)", "明細書を表示します。", false, InCustomers::Absent},
    {"cmdAdd", "追加(&A)", "出願データを新規に登録します。", false, InCustomers::WithTip},
    {"cmdDelete", "削除(&D)", "現在表示中のデータを削除します。", false, InCustomers::WithTip},
    {"cmdUpdate", "登録(&U)", "編集内容を登録します。", false, InCustomers::WithoutTip},
    {"cmdCancel", "取消(&C)", "編集内容を破棄します。", false, InCustomers::WithoutTip},
    {"Command7", "編集切替", "編集可能と編集不可とを切り替えます。", false, InCustomers::WithoutTip},
};

const char *const kEditingButtons[] = {"cmdAdd", "cmdDelete", "cmdUpdate", "cmdCancel", "Command7"};

} // namespace

RecordButtonRow::RecordButtonRow(Window window, QWidget *parent)
    : QFrame(parent)
{
    const bool customers = window == Window::Customers;
    if (!customers)
        setObjectName(QStringLiteral("Shape1"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    for (const ButtonFace &face : kFaces) {
        if (customers && face.inCustomers == InCustomers::Absent)
            continue;
        auto *button = new QPushButton(QString::fromUtf8(face.caption));
        button->setObjectName(QString::fromLatin1(face.name));
        if (!customers || face.inCustomers == InCustomers::WithTip)
            button->setToolTip(QString::fromUtf8(face.tip));
        button->setAutoDefault(false);
        if (face.navigation) {
            button->setFixedWidth(twips(360));
        } else {
            // The style's usual minimum button width would push the last captions out of the
            // fixed-size window; the caption itself decides the least width.
            QString caption = button->text();
            caption.remove(u'&');
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 12);
        }
        m_buttons.insert(button->objectName(), button);
        layout->addWidget(button);
        if (button->objectName() == QStringLiteral("cmdPre")) {
            m_viewerNote = new QLabel(QStringLiteral("データベース参照専用のモードです。"));
            m_viewerNote->setObjectName(QStringLiteral("Label30"));
            m_viewerNote->hide();
            layout->addWidget(m_viewerNote, 1);
        }
    }
}

void RecordButtonRow::drive(RecordCommands &commands)
{
    using Move = RecordCommands::Move;
    const QList<std::pair<const char *, std::function<void()>>> runs = {
        {"cmdFirst", [&commands] { commands.navigate(Move::First); }},
        {"cmdPrevious", [&commands] { commands.navigate(Move::Previous); }},
        {"cmdNext", [&commands] { commands.navigate(Move::Next); }},
        {"cmdLast", [&commands] { commands.navigate(Move::Last); }},
        {"cmdAdd", [&commands] { commands.add(); }},
        {"cmdDelete", [&commands] { commands.remove(); }},
        {"cmdUpdate", [&commands] { commands.store(); }},
        {"cmdCancel", [&commands] { commands.cancel(); }},
        {"Command7", [&commands] { commands.switchEditing(); }},
    };
    for (const auto &[name, run] : runs)
        connect(m_buttons.value(QString::fromLatin1(name)), &QPushButton::clicked, this, run);
}

void RecordButtonRow::showOffers(const RecordWindowState::Offers &offers)
{
    for (const char *name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        button(QString::fromLatin1(name))->setEnabled(offers.navigation);
    button(QStringLiteral("cmdAdd"))->setEnabled(offers.add);
    button(QStringLiteral("cmdDelete"))->setEnabled(offers.remove);
    button(QStringLiteral("cmdUpdate"))->setEnabled(offers.store);
    button(QStringLiteral("cmdCancel"))->setEnabled(offers.cancel);
    button(QStringLiteral("Command7"))->setEnabled(offers.editSwitch);
}

void RecordButtonRow::setAdministrator(bool administrator)
{
    for (const char *name : kEditingButtons)
        button(QString::fromLatin1(name))->setVisible(administrator);
    if (!m_viewerNote) {
        // The customer window has no preview button to stand beside: the note ends the row.
        m_viewerNote = new QLabel(QStringLiteral("データベース参照専用のモードです。"));
        m_viewerNote->setObjectName(QStringLiteral("Label30"));
        layout()->addWidget(m_viewerNote);
    }
    m_viewerNote->setVisible(!administrator);
    const QColor border = administrator ? QColor(0, 0, 128) : QColor(0, 128, 0);
    const QColor fill = administrator ? QColor(192, 192, 255) : QColor(192, 255, 192);
    setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid %1; border-radius: 10px; background: %2; }")
                      .arg(border.name(), fill.name()));
}
