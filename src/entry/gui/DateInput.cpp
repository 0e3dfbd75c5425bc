#include "entry/gui/DateInput.h"

#include "common/AddPeriod.h"
#include "common/Clock.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "entry/PeriodShift.h"
#include "entry/gui/DateDragLabel.h"
#include "law/PatentOfficeCalendar.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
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

    m_calendar = NamedControls::calendar(QStringLiteral("MonthView1"));
    m_dateLabel = new DateDragLabel(QStringLiteral("Label1"));
    m_dateLabel->setToolTip(QStringLiteral("日付形式の項目にドロップできます。"));

    m_closedDay = new QLabel;
    m_closedDay->setObjectName(QStringLiteral("lblClosedDay"));

    m_todayButton = new QPushButton(QStringLiteral("今日に戻す"));
    m_todayButton->setObjectName(QStringLiteral("cmdtoday"));
    m_todayButton->setToolTip(QStringLiteral("日付を今日（システム時計での）に戻します。"));

    m_unitBox = NamedControls::editableList(QStringLiteral("Combo3"), periodUnits());
    m_unitBox->setCurrentIndex(0);

    m_amountBox = NamedControls::editableList(QStringLiteral("Combo2"), usualPeriodCounts());

    m_calculateButton = new QPushButton(QStringLiteral("先を計算"));
    m_calculateButton->setObjectName(QStringLiteral("cmdfuture"));
    m_calculateButton->setToolTip(QStringLiteral("現在表示中の日付に左の日数を足した日を計算します。マイナスも指定可能。"));

    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(m_dateLabel, 1);
    labelRow->addWidget(m_todayButton);
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(m_unitBox);
    periodRow->addWidget(m_amountBox);
    periodRow->addWidget(m_calculateButton);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(m_calendar, 1);
    panelLayout->addLayout(labelRow);
    panelLayout->addWidget(m_closedDay);
    panelLayout->addLayout(periodRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { showDate(m_calendar->selectedDate()); });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DateInput::markClosedDays);
    connect(m_todayButton, &QPushButton::clicked, this, &DateInput::backToToday);
    connect(m_calculateButton, &QPushButton::clicked, this, &DateInput::calculateAhead);
    markClosedDays(m_calendar->yearShown(), m_calendar->monthShown());
}

void DateInput::showDate(const QDate &date)
{
    m_dateLabel->setText(JapaneseDate::written(date));
    const QString reason = PatentOfficeCalendar::closedReason(date);
    m_closedDay->setText(reason.isEmpty() ? QString() : QStringLiteral("%1（閉庁日）").arg(reason));
}

void DateInput::markClosedDays(int year, int month)
{
    // The page shows up to six weeks: the days of the months beside it are marked as well.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(year, month, 1);
    for (QDate day = first.addDays(-7); day <= first.addMonths(1).addDays(14); day = day.addDays(1)) {
        const QString reason = PatentOfficeCalendar::closedReason(day);
        if (reason.isEmpty())
            continue;
        QTextCharFormat closed;
        closed.setForeground(QColor(0xD0, 0x00, 0x00));
        closed.setToolTip(reason);
        m_calendar->setDateTextFormat(day, closed);
    }
}

void DateInput::backToToday()
{
    m_calendar->setSelectedDate(UiServices::clock().today());
    showDate(m_calendar->selectedDate());
}

void DateInput::calculateAhead()
{
    using Outcome = PeriodShift::Outcome;
    const PeriodShift::Result result =
        PeriodShift::apply(m_calendar->selectedDate(), m_amountBox->currentText(), m_unitBox->currentText());
    switch (result.outcome) {
    case Outcome::Unchanged:
        break;
    case Outcome::Shifted:
        m_calendar->setSelectedDate(result.date);
        showDate(m_calendar->selectedDate());
        break;
    case Outcome::AmountNotWhole:
        UiServices::messages().warn(QStringLiteral("日数「%1」は整数ではありません。整数を入力してください（マイナスも指定できます）。")
                                        .arg(m_amountBox->currentText()),
                                    kCannotCalculate);
        break;
    case Outcome::UnitUnknown:
        UiServices::messages().warn(QStringLiteral("単位「%1」では計算できません。「日」「月」「年」「週」のいずれかを選んでください。")
                                        .arg(m_unitBox->currentText()),
                                    kCannotCalculate);
        break;
    case Outcome::OutOfRange:
        UiServices::messages().warn(QStringLiteral("計算結果が扱える日付の範囲（西暦1年から9999年まで）を超えます。"), kCannotCalculate);
        break;
    }
}
