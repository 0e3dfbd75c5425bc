#include "entry/gui/DateInput.h"

#include "common/Clock.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "entry/AddPeriod.h"
#include "entry/PeriodShift.h"
#include "entry/gui/DateDragLabel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCannotCalculate = QStringLiteral("計算できません");

} // namespace

DateInput::DateInput(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DateInput"));
    setWindowTitle(QStringLiteral("日付入力支援"));
    buildControls();
    WindowFit::keep(this, 3075, 3240);
    backToToday();
}

DateInput *DateInput::open(QWidget *owner)
{
    DateInput *window = owner ? owner->findChild<DateInput *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A closed window waits for its deletion; the next opening starts afresh.
    if (!window || !window->isVisible()) {
        window = new DateInput(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void DateInput::buildControls()
{
    auto *panel = new QWidget;
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    panel->setPalette(grey);

    MonthView1 = new QCalendarWidget;
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The same years as every date text of the system.
    MonthView1->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));

    Label1 = new DateDragLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setAutoFillBackground(true);
    QPalette yellow = Label1->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    Label1->setPalette(yellow);
    Label1->setToolTip(QStringLiteral("日付形式の項目にドロップできます。"));

    cmdtoday = new QPushButton(QStringLiteral("今日に戻す"));
    cmdtoday->setObjectName(QStringLiteral("cmdtoday"));
    cmdtoday->setToolTip(QStringLiteral("日付を今日（システム時計での）に戻します。"));

    Combo3 = NamedControls::editableList(QStringLiteral("Combo3"), periodUnits());
    Combo3->setCurrentIndex(0);

    Combo2 = NamedControls::editableList(QStringLiteral("Combo2"), usualPeriodCounts());

    cmdfuture = new QPushButton(QStringLiteral("先を計算"));
    cmdfuture->setObjectName(QStringLiteral("cmdfuture"));
    cmdfuture->setToolTip(QStringLiteral("現在表示中の日付に左の日数を足した日を計算します。マイナスも指定可能。"));

    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(Label1, 1);
    labelRow->addWidget(cmdtoday);
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(Combo3);
    periodRow->addWidget(Combo2);
    periodRow->addWidget(cmdfuture);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(MonthView1, 1);
    panelLayout->addLayout(labelRow);
    panelLayout->addLayout(periodRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    connect(MonthView1, &QCalendarWidget::selectionChanged, this, [this] { showDate(MonthView1->selectedDate()); });
    connect(cmdtoday, &QPushButton::clicked, this, &DateInput::backToToday);
    connect(cmdfuture, &QPushButton::clicked, this, &DateInput::calculateAhead);
}

void DateInput::showDate(const QDate &date)
{
    Label1->setText(JapaneseDate::written(date));
}

void DateInput::backToToday()
{
    MonthView1->setSelectedDate(UiServices::clock().today());
    showDate(MonthView1->selectedDate());
}

void DateInput::calculateAhead()
{
    using Outcome = PeriodShift::Outcome;
    const PeriodShift::Result result = PeriodShift::apply(MonthView1->selectedDate(), Combo2->currentText(), Combo3->currentText());
    switch (result.outcome) {
    case Outcome::Unchanged:
        break;
    case Outcome::Shifted:
        MonthView1->setSelectedDate(result.date);
        showDate(MonthView1->selectedDate());
        break;
    case Outcome::AmountNotWhole:
        UiServices::messages().warn(QStringLiteral("日数「%1」は整数ではありません。整数を入力してください（マイナスも指定できます）。")
                                        .arg(Combo2->currentText()),
                                    kCannotCalculate);
        break;
    case Outcome::UnitUnknown:
        UiServices::messages().warn(QStringLiteral("単位「%1」では計算できません。「日」「月」「年」「週」のいずれかを選んでください。")
                                        .arg(Combo3->currentText()),
                                    kCannotCalculate);
        break;
    case Outcome::OutOfRange:
        UiServices::messages().warn(QStringLiteral("計算結果が扱える日付の範囲（西暦1年から9999年まで）を超えます。"), kCannotCalculate);
        break;
    }
}
