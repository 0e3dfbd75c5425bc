#include "deadlines/gui/DeadlineTab.h"

#include "common/AddPeriod.h"
#include "common/Clock.h"
#include "common/ExportFile.h"
#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/ReturnKey.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "deadlines/DeadlineEvents.h"
#include "deadlines/ICalendarWriter.h"
#include "deadlines/LegalDeadlineColumn.h"
#include "deadlines/Report.h"
#include "deadlines/gui/ReportPreview.h"
#include "data/RowSetTableModel.h"
#include "records/Selection.h"
#include "search/PeriodPick.h"
#include "search/gui/frmExtraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The controls of a kind's panel; its texts come from DeadlineKindInfo.
struct PanelFace
{
    DeadlineKind kind;
    const char *options;
    const char *counts[3]; // all, done, open
    const char *grid;
    const char *details;
    const char *report;
    int widths[4];
    int uncentredColumn; // -1: every shown column is centred
    const char *reportTip;
};

const PanelFace kFaces[] = {
    {DeadlineKind::Examination, "Option2", {"Label8", "Label10", "Label12"},
     "DataGrid2", "Command1", "Command8", {1200, 1230, 1330, 1330}, -1,
     "審査請求期限の簡易レポートを作成します。"},
    {DeadlineKind::Intermediate, "Option1", {"Label17", "Label15", "Label13"},
     "DataGrid3", "Command2", "Command7", {1200, 1530, 1230, 1230}, 1,
     "中間処理期限の簡易レポートを作成します。"},
    {DeadlineKind::Annuity, "Option3", {"Label27", "Label25", "Label23"},
     "DataGrid4", "Command3", "Command9", {1200, 1530, 1230, 1230}, -1,
     "年金納付期限の簡易レポートを作成します。"},
};

// Every kind's list names its application by the docket number.
const QString kDocketColumn = QStringLiteral("整理番号");

const PanelFace &faceOf(DeadlineKind kind)
{
    return kFaces[int(kind)];
}

const int kGridHeightAllTwips = 1815;
const int kGridHeightSingleTwips = 7280;

QLabel *countBox(const char *name)
{
    auto *box = new QLabel;
    box->setObjectName(QString::fromLatin1(name));
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("32767")) + 8);
    return box;
}

// A search that the database could not answer is the database's failure, not the user's.
QString unreadable(const QString &reason)
{
    return QStringLiteral("期限一覧をデータベースから読めませんでした。\n%1").arg(reason);
}

QComboBox *editableList(const char *name, const QStringList &items, const QString &text)
{
    QComboBox *box = NamedControls::editableList(QString::fromLatin1(name), items);
    box->setCurrentText(text);
    return box;
}

} // namespace

DeadlineTab::DeadlineTab(Selection &selection, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
    , m_search(Connection::name)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildPeriodRow());
    layout->addWidget(buildViewChoice());
    for (int i = 0; i < 3; ++i) {
        m_panels[i].kind = kFaces[i].kind;
        buildPanel(m_panels[i]);
        layout->addWidget(m_panels[i].frame);
    }
    layout->addStretch(1);
    setView(View::All);
    button_off();
}

DeadlineTab::~DeadlineTab()
{
    for (Panel &p : m_panels)
        p.model->setRowSet(nullptr);
}

QWidget *DeadlineTab::buildPeriodRow()
{
    auto *row = new QWidget;
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    m_count = editableList("Combo2", {"1", "2", "3", "5", "6", "7", "15", "30", "60", "90"}, QStringLiteral("3"));
    m_unit = editableList("Combo3", periodUnits(), QStringLiteral("月"));
    auto *within = new QLabel(QStringLiteral("以内"));
    within->setObjectName(QStringLiteral("Label1"));
    QPushButton *searchButton = NamedControls::button(QStringLiteral("Command4"), QStringLiteral("検索"));
    searchButton->setToolTip(QStringLiteral("本日から←以内の期限を簡易検索"));
    connect(searchButton, &QPushButton::clicked, this, &DeadlineTab::search);
    // From the keyboard the period is typed and Enter searches, as the button does.
    for (QWidget *control : std::initializer_list<QWidget *>{m_count, m_unit, searchButton})
        ReturnKey::runs(control, [this] { search(); });
    QPushButton *detailed = NamedControls::button(QStringLiteral("Command5"), QStringLiteral("詳細検索"));
    detailed->setToolTip(QStringLiteral("条件を指定して期限を検索"));
    connect(detailed, &QPushButton::clicked, this, &DeadlineTab::pickPeriod);
    m_period = new QLabel;
    m_period->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(m_count, 0, 0);
    grid->addWidget(m_unit, 0, 1);
    grid->addWidget(within, 0, 2);
    grid->addWidget(searchButton, 0, 3);
    grid->addWidget(detailed, 0, 4);
    grid->addWidget(m_period, 1, 0, 1, 5);

    // The deadlines shown go into the staff's calendars, with an alarm some days before.
    auto *calendarRow = new QHBoxLayout;
    m_calendar = NamedControls::button(QStringLiteral("cmdCalendar"), QStringLiteral("カレンダーに書き出す(.ics)..."));
    m_calendar->setToolTip(QStringLiteral("表示中の期限を予定表に取り込める形式で書き出します。済んだ期限は「【済】」を付け、通知を付けません。"));
    connect(m_calendar, &QPushButton::clicked, this, &DeadlineTab::exportCalendar);
    m_alarmDays = new QSpinBox;
    m_alarmDays->setObjectName(QStringLiteral("spnAlarmDays"));
    m_alarmDays->setRange(0, 365);
    m_alarmDays->setValue(ICalendarWriter::defaultAlarmDays);
    NamedControls::refuseDroppedText(m_alarmDays);
    auto *alarmCaption = new QLabel(QStringLiteral("日前に通知"));
    alarmCaption->setObjectName(QStringLiteral("lblAlarmDays"));
    calendarRow->addWidget(m_calendar);
    calendarRow->addStretch(1);
    calendarRow->addWidget(m_alarmDays);
    calendarRow->addWidget(alarmCaption);
    grid->addLayout(calendarRow, 2, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    return row;
}

QWidget *DeadlineTab::buildViewChoice()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(row);
    const QStringList captions = {QStringLiteral("全"), QStringLiteral("審査"), QStringLiteral("中間"), QStringLiteral("年金")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions[i]);
        option->setObjectName(QStringLiteral("Option4(%1)").arg(i));
        option->setChecked(i == 0);
        group->addButton(option, i);
        layout->addWidget(option);
    }
    layout->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { setView(View(id)); });
    return row;
}

void DeadlineTab::buildPanel(Panel &p)
{
    const PanelFace &face = faceOf(p.kind);
    const DeadlineKindInfo &info = DeadlineKindInfo::of(p.kind);
    p.frame = new QGroupBox(info.title);
    auto *grid = new QGridLayout(p.frame);
    p.choice = new QButtonGroup(p.frame);
    const QStringList captions = {QStringLiteral("　全件"), info.doneCaption, info.openCaption};
    QLabel *const counts[] = {p.all = countBox(face.counts[0]), p.done = countBox(face.counts[1]), p.open = countBox(face.counts[2])};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(captions[i]);
        option->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(face.options)).arg(i));
        option->setChecked(i == 0);
        p.choice->addButton(option, i);
        grid->addWidget(option, 0, i * 2);
        grid->addWidget(counts[i], 0, i * 2 + 1);
    }
    connect(p.choice, &QButtonGroup::idClicked, this, [this, &p](int id) { choose(p, id); });

    p.grid = new QTableView;
    p.grid->setObjectName(QString::fromLatin1(face.grid));
    p.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    p.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The lists are only read: Tab goes on to the next control, the arrows move among the rows.
    p.grid->setTabKeyNavigation(false);
    p.grid->verticalHeader()->setVisible(false);
    p.grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    p.grid->verticalHeader()->setDefaultSectionSize(p.grid->fontMetrics().height() + 6);
    p.model = new RowSetTableModel(this);
    QList<int> centred;
    for (int c = 0; c < 4; ++c) {
        if (c != face.uncentredColumn)
            centred.append(c);
    }
    p.model->setCentredColumns(centred);
    const DeadlineKind kind = p.kind;
    p.model->setComputedColumn(LegalDeadlineColumn::name(), [kind](const RowSet &rows, int row) {
        return LegalDeadlineColumn::shown(rows, row, kind);
    });
    p.grid->setModel(p.model);
    grid->addWidget(p.grid, 1, 0, 1, 6);

    auto *buttons = new QHBoxLayout;
    p.details = NamedControls::button(QString::fromLatin1(face.details), QStringLiteral("詳細"));
    p.details->setToolTip(QStringLiteral("カーソル位置の案件の詳細を表示します。"));
    connect(p.details, &QPushButton::clicked, this, [this, &p] { chooseDetails(p); });
    p.report = NamedControls::button(QString::fromLatin1(face.report), QStringLiteral("レポート"));
    p.report->setToolTip(QString::fromUtf8(face.reportTip));
    connect(p.report, &QPushButton::clicked, this, [this, &p] { showReport(p.kind); });
    p.csv = NamedControls::button(QStringLiteral("cmdCsv%1").arg(QString::fromLatin1(face.grid).right(1)), QStringLiteral("CSVに書き出す..."));
    connect(p.csv, &QPushButton::clicked, this, [this, &p] { exportList(p); });
    buttons->addWidget(p.csv);
    buttons->addStretch(1);
    buttons->addWidget(p.details);
    buttons->addWidget(p.report);
    grid->addLayout(buttons, 2, 0, 1, 6);
}

DeadlineTab::Panel &DeadlineTab::panel(DeadlineKind kind)
{
    return m_panels[int(kind)];
}

void DeadlineTab::setView(View view)
{
    for (Panel &p : m_panels) {
        const bool shown = view == View::All || int(view) == int(p.kind) + 1;
        p.frame->setVisible(shown);
        p.grid->setFixedHeight(twips(view == View::All ? kGridHeightAllTwips : kGridHeightSingleTwips));
    }
}

void DeadlineTab::search()
{
    runSearch(nullptr);
}

void DeadlineTab::pickPeriod()
{
    PeriodPick pick;
    pick.begin();
    {
        frmExtraction dialog(m_selection, pick, window());
        dialog.exec();
    }
    if (!pick.picked())
        return;
    const PickedTexts picked{pick.fromText(), pick.toText()};
    runSearch(&picked);
}

void DeadlineTab::runSearch(const PickedTexts *picked)
{
    Messages &messages = UiServices::messages();
    const FilterHistory &history = m_selection.history();
    QString error;
    if (!m_search.setPeriodFromCount(m_count->currentText(), m_unit->currentText(), UiServices::clock().today(), &error)) {
        messages.warn(DeadlineSearch::failureMessage());
        return;
    }
    m_period->setText(m_search.periodLabel());
    if (picked) {
        if (!m_search.setPickedPeriod(picked->from, picked->to, &error)) {
            messages.warn(DeadlineSearch::failureMessage());
            return;
        }
        m_period->setText(m_search.periodLabel());
    }
    const bool ran = m_search.run(history.level(), history.statement(), &error);
    showCounts();
    for (Panel &p : m_panels)
        showList(p);
    if (!ran) {
        messages.warn(unreadable(error));
        return;
    }
    emit descriptionChanged(m_search.description(history.level(), history.condition()));
    m_selection.setDeadlineListActive(true);
    button_off();
}

void DeadlineTab::refresh()
{
    if (!m_search.searched())
        return;
    const FilterHistory &history = m_selection.history();
    QString error;
    const bool ran = m_search.run(history.level(), history.statement(), &error);
    showCounts();
    for (Panel &p : m_panels)
        showList(p);
    button_off();
    if (!ran)
        UiServices::messages().warn(unreadable(error));
}

void DeadlineTab::showCounts()
{
    for (Panel &p : m_panels) {
        const DeadlineSearch::Counts counts = m_search.counts(p.kind);
        const bool shown = counts.filled;
        p.all->setText(shown ? QString::number(counts.all) : QString());
        p.done->setText(shown ? QString::number(counts.done) : QString());
        p.open->setText(shown ? QString::number(counts.open) : QString());
    }
}

void DeadlineTab::showList(Panel &p)
{
    const PanelFace &face = faceOf(p.kind);
    RowSet *rows = m_search.list(p.kind);
    p.model->setRowSet(rows);
    // A filled list has a current row at once, so that "詳細" needs no click first.
    if (rows && rows->count() > 0)
        p.grid->setCurrentIndex(p.model->index(0, 0));
    // The applicant and the title are printed by the reports, not shown.
    const QStringList reportOnly = {QStringLiteral("特許出願人"), QStringLiteral("発明の名称")};
    const QStringList columns = rows ? rows->columns() : QStringList();
    for (int c = 0; c < p.model->columnCount(); ++c) {
        p.grid->setColumnHidden(c, c < columns.size() && reportOnly.contains(columns.at(c)));
        if (c < 4)
            p.grid->setColumnWidth(c, twips(face.widths[c]));
    }
    // A docket number is read whole: the column grows where the font needs more than its twips.
    const int docket = columns.indexOf(kDocketColumn);
    if (docket >= 0) {
        const int docketWidth = p.grid->fontMetrics().horizontalAdvance(QStringLiteral("P2024-0000-XX")) + 12;
        p.grid->setColumnWidth(docket, qMax(p.grid->columnWidth(docket), docketWidth));
    }
    // The legal deadline, the model's last column, stands beside the stored one it names.
    const int date = rows ? rows->columnIndex(DeadlineKindInfo::of(p.kind).dateColumn) : -1;
    if (date >= 0) {
        const int legal = p.model->columnCount() - 1;
        QHeaderView *header = p.grid->horizontalHeader();
        header->moveSection(header->visualIndex(legal), header->visualIndex(date) + 1);
        p.grid->setColumnWidth(legal, p.grid->columnWidth(date));
    }
}

void DeadlineTab::choose(Panel &p, int option)
{
    QString error;
    if (!m_search.show(p.kind, DeadlineSearch::Show(option), &error))
        UiServices::messages().warn(unreadable(error));
    showList(p);
}

void DeadlineTab::chooseDetails(const Panel &p)
{
    const RowSet *rows = m_search.list(p.kind);
    const QModelIndex current = p.grid->currentIndex();
    // Without a current row the main window stays as it is.
    if (!rows || !current.isValid())
        return;
    // An examination deadline is its application's own row; an entry belongs to its docket,
    // and is listed under the first application of the docket.
    if (p.kind == DeadlineKind::Examination)
        emit applicationChosen(rows->identityAt(current.row()));
    else
        emit docketChosen(rows->valueAt(current.row(), rows->columnIndex(kDocketColumn)).toString());
}

void DeadlineTab::exportCalendar()
{
    QList<DeadlineKind> kinds;
    for (const Panel &p : m_panels) {
        if (!p.frame->isHidden())
            kinds.append(p.kind);
    }
    QString error;
    const std::optional<QList<DeadlineEvent>> events = DeadlineEvents::collect(m_search, kinds, Connection::name, &error);
    if (!events) {
        UiServices::messages().warn(QStringLiteral("期限を読み込めませんでした。\n%1").arg(error));
        return;
    }
    ExportFile::Request request;
    request.title = QStringLiteral("カレンダーに書き出す");
    request.proposedName = QStringLiteral("Harvelon期限%1.ics").arg(m_search.start().toString(QStringLiteral("yyyyMMdd")));
    request.filter = QStringLiteral("iCalendar ファイル (*.ics)");
    request.bytes = ICalendarWriter::write(*events, m_alarmDays->value(), QDateTime::currentDateTimeUtc());
    request.entries = int(events->size());
    const auto done = std::count_if(events->begin(), events->end(), [](const DeadlineEvent &e) { return e.done; });
    request.note = QStringLiteral("表示中の一覧の期限です。うち済んだ期限%1件は「【済】」を付け、通知なしで書き出しました。").arg(done);
    ExportFile::save(request);
}

void DeadlineTab::exportList(const Panel &p)
{
    const RowSet *rows = m_search.list(p.kind);
    if (!rows)
        return;
    ExportFile::Request request;
    request.title = QStringLiteral("CSVに書き出す");
    QString error;
    const std::optional<QByteArray> csv = LegalDeadlineColumn::csv(*rows, p.kind, &error);
    if (!csv) {
        UiServices::messages().warn(ExportFile::unreadRowsMessage(error), request.title);
        return;
    }
    request.proposedName = DeadlineKindInfo::of(p.kind).title + QStringLiteral(".csv");
    request.filter = QStringLiteral("CSV ファイル (*.csv)");
    request.bytes = *csv;
    request.entries = rows->count();
    ExportFile::save(request);
}

bool DeadlineTab::showReport(DeadlineKind kind)
{
    const FilterHistory &history = m_selection.history();
    Report report = Report::simple(kind, m_search.list(kind), m_search.description(history.level(), history.condition()),
                                   UiServices::clock().today());
    if (!report.unreadRows.isEmpty()) {
        UiServices::messages().warn(QStringLiteral("一覧の行を読み込めないため、レポートを作成できません。\n%1").arg(report.unreadRows));
        return false;
    }
    auto *preview = new ReportPreview(std::move(report), window());
    preview->show();
    return true;
}

void DeadlineTab::showReports()
{
    // A list that cannot be read ends the batch: one message, not one a report.
    for (DeadlineKind kind : {DeadlineKind::Intermediate, DeadlineKind::Examination, DeadlineKind::Annuity}) {
        if (!showReport(kind))
            return;
    }
}

void DeadlineTab::clear_all()
{
    emit descriptionChanged(m_selection.history().condition());
    m_search.clear();
    for (Panel &p : m_panels)
        showList(p);
    button_off();
    m_period->clear();
    showCounts();
}

void DeadlineTab::button_off()
{
    m_calendar->setEnabled(m_search.searched());
    for (Panel &p : m_panels) {
        const RowSet *rows = m_search.list(p.kind);
        p.details->setEnabled(m_search.searched() && rows && rows->count() > 0);
        p.csv->setEnabled(m_search.searched() && rows && rows->count() > 0);
        p.report->setEnabled(m_search.searched() && rows && rows->count() > 0);
    }
}
