/*
 * Lets the user describe one condition on the current selection, as words or as a date range, and
 * sends it out as an ExtractionStep. Both public constructors lead to the private one, which locks
 * the field box when a period pick or a report stage decides the field. Typing in the field box
 * only refills the value list through listValues(), while choosing from its list goes through
 * chooseField(), which also sets the mode. extract() then reads the boxes that m_mode calls for,
 * or puts both date texts in the pick.
 */
#include "search/gui/frmExtraction.h"

#include "common/Clock.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "common/gui/DateDrop.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "entry/gui/DateDragLabel.h"
#include "records/Selection.h"
#include "search/FieldEntry.h"
#include "search/PeriodPick.h"
#include "search/ReportFlow.h"
#include "search/ValueList.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Twips, 1440 to the inch: at 96 dots per inch the dialog is 323 pixels wide for words, 526 for
// dates, and 240 high.
const int kTextWidth = 4845;
const int kDateWidth = 7890;
const int kHeight = 3600;
// In pixels, unlike the sizes above: it is used beside the results of twips(), not passed to it.
const int kMargin = 8;

const QString kFirstFrom = QStringLiteral("1996/04/01");

QLabel *label(const char *name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *hint(const char *name, const QString &text)
{
    QLabel *l = label(name, text);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

} // namespace

// The null pick makes the private constructor bind m_periodPick to m_noPick, so the other methods
// can ask isOn() without a null test.
frmExtraction::frmExtraction(const Selection &selection, const ReportFlow &reportFlow, QWidget *parent)
    : frmExtraction(selection, nullptr, reportFlow, parent)
{
}

frmExtraction::frmExtraction(const Selection &selection, PeriodPick &periodPick, QWidget *parent)
    : frmExtraction(selection, &periodPick, ReportFlow(), parent)
{
}

// A pick given by the caller is held by reference and must outlive the dialog, as extract() and
// reject() act on it. The report flow is copied, so later changes by the caller are not seen here.
frmExtraction::frmExtraction(const Selection &selection, PeriodPick *periodPick, const ReportFlow &reportFlow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_selection(selection)
    , m_periodPick(periodPick ? *periodPick : m_noPick)
    , m_reportFlow(reportFlow)
{
    setObjectName(QStringLiteral("frmExtraction"));
    setModal(true);
    setWindowTitle(QStringLiteral("データの検索・抽出"));
    buildControls();

    {
        // Filling the list chooses nothing: only the typed entry below lists values.
        const QSignalBlocker quiet(m_fieldBox);
        m_fieldBox->addItems(Schema::searchableFields());
        // addItems() on an empty combo box makes the first item current; -1 takes that back.
        m_fieldBox->setCurrentIndex(-1);
    }
    // Typed, as a user would: the value box lists the applicants, the mode stays.
    m_fieldBox->setEditText(QStringLiteral("特許出願人"));
    m_valueBox->setEditText(QString());
    backToToday();
    // Replaces the text that backToToday() has just put in the label. Dates shown later come from
    // showCalendarDate(), in the converted() form.
    m_dateLabel->setText(JapaneseDate::written(UiServices::clock().today()));
    setMode(Mode::Text);
    // Setting the edit text emits no textActivated, so the mode has to be set by calling
    // chooseField(). With a pick on, neither the new text nor that call lists any values.
    if (m_periodPick.isOn()) {
        m_fieldBox->setEditText(periodPickEntry());
        m_fieldBox->setEnabled(false);
        chooseField(periodPickEntry());
    } else if (m_reportFlow.stage == ReportFlow::Stage::ApplicantStep) {
        setWindowTitle(QStringLiteral("レポート用　特許出願人絞込み"));
        m_fieldBox->setEnabled(false);
    } else if (m_reportFlow.stage == ReportFlow::Stage::DeadlineStep) {
        setWindowTitle(QStringLiteral("レポート用　期限絞込み"));
        // This change of text already lists the column's values; chooseField() then finds the
        // column unchanged and runs no second query.
        m_fieldBox->setEditText(m_reportFlow.deadlineField);
        m_fieldBox->setEnabled(false);
        chooseField(m_reportFlow.deadlineField);
    }
}

QString frmExtraction::periodPickEntry()
{
    return QStringLiteral("（審査請求・中間処理・年金納付）期限日");
}

void frmExtraction::buildControls()
{
    m_fieldBox = NamedControls::editableList(QStringLiteral("Combo1"), {});
    m_valueBox = NamedControls::editableList(QStringLiteral("DataCombo2"), {});
    // A column may hold tens of thousands of values: the box is as wide as the dialog makes
    // it, not as its longest value, and its list lays out only the rows it shows.
    m_values = new QStringListModel(this);
    m_valueBox->setModel(m_values);
    m_valueBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_valueBox->setMinimumContentsLength(8);
    if (auto *list = qobject_cast<QListView *>(m_valueBox->view()))
        list->setUniformItemSizes(true);
    m_textHint = hint("Label6", QStringLiteral("※スペースで区切ることで「又は」検索が可能です。"));
    m_exact = new QRadioButton(QStringLiteral("完全に一致"));
    m_exact->setObjectName(QStringLiteral("Option1"));
    m_contains = new QRadioButton(QStringLiteral("上記を含む"));
    m_contains->setObjectName(QStringLiteral("Option2"));
    m_contains->setChecked(true);

    m_fromBox = NamedControls::box(QStringLiteral("Text1(0)"));
    m_toBox = NamedControls::box(QStringLiteral("Text1(1)"));
    m_fromBox->setText(kFirstFrom);
    // The date boxes take the dragged date label: a drop replaces what they hold.
    for (QLineEdit *box : {m_fromBox, m_toBox}) {
        DateDrop::takeInto(box, [box](const QString &text) { box->setText(text); });
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 12);
    }
    QLabel *between = label("Label3", QStringLiteral("～"));
    QFont large = between->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.5);
    between->setFont(large);
    m_dateHint = hint("Label5", QStringLiteral("※右下の日付けをドロップできます。"));

    m_dateRow = new QWidget;
    auto *dates = new QHBoxLayout(m_dateRow);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(m_fromBox, 1);
    dates->addWidget(between);
    dates->addWidget(m_toBox, 1);

    m_calendar = NamedControls::calendar(QStringLiteral("MonthView1"));
    m_dateLabel = new DateDragLabel(QStringLiteral("Label4"));
    m_todayButton = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("今日に戻す"));

    m_extractButton = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("抽出(&E)"));
    // Enter in any box runs the search.
    m_extractButton->setDefault(true);
    m_cancelButton = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("キャンセル(&C)"));

    // The field and value area keeps the width of text mode, the calendar opens beside it
    // (a spacer, so that the texts can still widen it where the fonts need more).
    auto *leftPanel = new QWidget;
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    // At 96 dots per inch this is 323 - 16 = 307 pixels, the text mode's width less the dialog's
    // left and right margins.
    left->addSpacerItem(new QSpacerItem(twips(kTextWidth) - 2 * kMargin, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    left->addWidget(label("Label1", QStringLiteral("検索・抽出対象項目")));
    left->addWidget(m_fieldBox);
    left->addWidget(label("Label2", QStringLiteral("検索・抽出情報")));
    left->addWidget(m_valueBox);
    left->addWidget(m_dateRow);
    left->addWidget(m_textHint);
    left->addWidget(m_dateHint);
    auto *options = new QHBoxLayout;
    options->addWidget(m_exact);
    options->addWidget(m_contains);
    options->addStretch(1);
    left->addLayout(options);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_extractButton);
    buttons->addWidget(m_cancelButton);
    left->addLayout(buttons);

    m_calendarPanel = new QWidget;
    auto *right = new QVBoxLayout(m_calendarPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(m_calendar, 1);
    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(m_dateLabel, 1);
    labelRow->addWidget(m_todayButton);
    right->addLayout(labelRow);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, 6, kMargin, 6);
    layout->setSpacing(10);
    layout->addWidget(leftPanel, 1);
    layout->addWidget(m_calendarPanel);

    // Runs at each keystroke. A half-typed text that names no joined column counts as an empty
    // column, so it empties the list once, and further such texts return early in listValues().
    connect(m_fieldBox, &QComboBox::editTextChanged, this, [this](const QString &typed) {
        if (!m_periodPick.isOn())
            listValues(typed);
    });
    // Only a choice from the list changes the mode. The toolkit would also count a typed text
    // that equals an entry as chosen when the box is left; typing lists values and no more.
    disconnect(m_fieldBox->lineEdit(), &QLineEdit::editingFinished, m_fieldBox, nullptr);
    connect(m_fieldBox, &QComboBox::textActivated, this, &frmExtraction::chooseField);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { showCalendarDate(m_calendar->selectedDate()); });
    connect(m_todayButton, &QPushButton::clicked, this, &frmExtraction::backToToday);
    connect(m_extractButton, &QPushButton::clicked, this, &frmExtraction::extract);
    connect(m_cancelButton, &QPushButton::clicked, this, &frmExtraction::reject);
}

// Choosing a date entry sets the end of the range to today, over whatever the box held, and leaves
// the start as it is.
void frmExtraction::chooseField(const QString &entry)
{
    if (!m_periodPick.isOn())
        listValues(entry);
    if (FieldEntry::isDate(entry)) {
        m_toBox->setText(JapaneseDate::converted(UiServices::clock().today()));
        setMode(Mode::Dates);
    } else {
        setMode(Mode::Text);
    }
}

void frmExtraction::listValues(const QString &entry)
{
    const QString column = FieldEntry::namesJoinedColumn(entry) ? FieldEntry::statementColumn(entry) : QString();
    if (column == m_listedColumn)
        return;
    // Noted before the query runs, so that a refused query is not repeated, with its warning, at
    // the next call for the same column.
    m_listedColumn = column;
    QString error;
    const std::optional<QStringList> values = ValueList::values(Connection::name, m_selection.history(), entry, &error);
    if (!values)
        UiServices::messages().warn(QStringLiteral("「%1」の値の一覧を読み込めませんでした。\n%2").arg(entry, error));
    // The typed words stay as they are while the list changes under them.
    const QString typed = m_valueBox->currentText();
    // After a failure the list is empty rather than still holding the previous column's values. A
    // new list can also change the current item and its text, hence the -1 and the restored words.
    m_values->setStringList(values.value_or(QStringList()));
    m_valueBox->setCurrentIndex(-1);
    m_valueBox->setEditText(typed);
}

// Words and dates take turns in the left panel, each hiding the other's widgets. The match buttons
// stay visible but disabled, as dateStep() takes no kind of match.
void frmExtraction::setMode(Mode mode)
{
    m_mode = mode;
    const bool dates = mode == Mode::Dates;
    m_valueBox->setVisible(!dates);
    m_textHint->setVisible(!dates);
    m_dateRow->setVisible(dates);
    m_dateHint->setVisible(dates);
    m_calendarPanel->setVisible(dates);
    m_exact->setEnabled(!dates);
    m_contains->setEnabled(!dates);
    WindowFit::keep(this, dates ? kDateWidth : kTextWidth, kHeight);
}

void frmExtraction::showCalendarDate(const QDate &date)
{
    m_dateLabel->setText(JapaneseDate::converted(date));
}

void frmExtraction::backToToday()
{
    m_calendar->setSelectedDate(UiServices::clock().today());
    // The calendar signals only a change of its date. When today is selected already, nothing
    // would reach the label, so it is set here in any case.
    showCalendarDate(m_calendar->selectedDate());
}

void frmExtraction::extract()
{
    // The two texts go into the pick as typed, without a check in this dialog, and no step is
    // sent.
    if (m_periodPick.isOn()) {
        m_periodPick.pick(m_fromBox->text(), m_toBox->text());
        accept();
        return;
    }
    const QString entry = m_fieldBox->currentText();
    const ExtractionStep step =
        m_mode == Mode::Dates
            ? ExtractionStep::dateStep(entry, m_fromBox->text(), m_toBox->text(), m_reportFlow.excludeDone)
            : ExtractionStep::textStep(entry, m_valueBox->currentText(),
                                       m_exact->isChecked() ? ExtractionStep::Match::Exact : ExtractionStep::Match::Contains);
    // Missing words or an unknown field keep the dialog open, with the focus in the box concerned.
    // A text that is not a date does not: that step is sent like a good one, so whoever receives
    // it must be ready for a failed step.
    switch (step.problem()) {
    case ExtractionStep::Problem::NoWords:
        UiServices::messages().warn(QStringLiteral("検索・抽出する語を入力してください。"));
        m_valueBox->setFocus();
        return;
    case ExtractionStep::Problem::UnknownField:
        UiServices::messages().warn(QStringLiteral("「%1」は検索・抽出できる項目ではありません。").arg(entry));
        m_fieldBox->setFocus();
        return;
    case ExtractionStep::Problem::NotADate:
    case ExtractionStep::Problem::None:
        break;
    }
    // Sent before accept(), so that a directly connected receiver has finished before the dialog
    // closes.
    emit stepRequested(step);
    accept();
}

void frmExtraction::reject()
{
    // The cancel button, Esc and the close box all come here. Without a period pick the call acts
    // on the dialog's own m_noPick, which no caller sees.
    m_periodPick.cancel();
    QDialog::reject();
}
