#include "records/gui/RecordView.h"

#include "common/Twips.h"
#include "common/gui/BoxDelegate.h"
#include "common/gui/NamedControls.h"
#include "data/Schema.h"
#include "records/gui/EditStateLabel.h"
#include "records/gui/FieldMark.h"
#include "records/LawLayout.h"
#include "records/PriorityCaptions.h"
#include "records/StatusLine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The multi-line boxes: their height in twips, and the lines they show at the least.
const int kMultiLineTwips = 650;
const int kMultiLineLines = 3;

QLabel *namedLabel(const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

} // namespace

RecordView::RecordView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(buildUpperArea());
    layout->addWidget(buildStatusRow());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // Every tab shows its whole caption; the window grows rather than scroll the tabs.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->addTab(buildApplicationTab(), QStringLiteral("出願データ"));
    m_tabs->addTab(buildExaminationTab(), QStringLiteral("出願審査請求データ"));
    m_tabs->addTab(buildIntermediateTab(), QStringLiteral("中間処理データ"));
    m_tabs->addTab(buildAnnuityTab(), QStringLiteral("年金データ"));
    layout->addWidget(m_tabs, 1);

    // The edit state shows at the corner of the tabs, where the eye rests while editing.
    m_editState = new EditStateLabel;
    m_editState->setContentsMargins(0, 0, 6, 0);
    m_tabs->setCornerWidget(m_editState, Qt::TopRightCorner);

    connect(m_lines.value(QStringLiteral("四法")), &QLineEdit::textChanged, this, &RecordView::lawTextChanged);
    connect(m_lines.value(QStringLiteral("分類")), &QLineEdit::textChanged, this, &RecordView::applyForm);
    connect(m_lines.value(QStringLiteral("出願日")), &QLineEdit::textChanged, this, &RecordView::showFilingDate);
    connect(m_deadlineButton, &QPushButton::clicked, this, &RecordView::examinationDeadlineRequested);
    connect(m_calendarButton, &QPushButton::clicked, this, &RecordView::calendarRequested);
    connect(m_addIntermediate, &QPushButton::clicked, this, &RecordView::intermediateEntryRequested);
    connect(m_addAnnuity, &QPushButton::clicked, this, &RecordView::annuityPaymentRequested);
}

void RecordView::showFilingDate(const QString &filing)
{
    m_filingDateLabel->setText(filing);
}

void RecordView::showExaminationRule(const QString &rule)
{
    m_examinationRule->setText(rule);
}

void RecordView::offerCommands(bool examinationDeadline, bool entryDialogs)
{
    m_deadlineButton->setEnabled(examinationDeadline);
    m_addIntermediate->setEnabled(entryDialogs);
    m_addAnnuity->setEnabled(entryDialogs);
}

void RecordView::offerExaminationDeadline()
{
    m_deadlineButton->setEnabled(true);
}

void RecordView::showNextIntermediate(const QString &deadline, const QString &content)
{
    m_nextDeadline->setText(deadline);
    m_nextContent->setText(content);
}

void RecordView::showNextAnnuityDue(const QString &dueDate)
{
    m_nextDue->setText(dueDate);
}

const QStringList &RecordView::dateDropColumns()
{
    static const QStringList columns = {
        QStringLiteral("受任日"), QStringLiteral("出願日"), QStringLiteral("公開日"),
        QStringLiteral("登録日"), QStringLiteral("優先日"), QStringLiteral("最終処分日"),
        QStringLiteral("審査請求期限日"), QStringLiteral("審査請求日"), QStringLiteral("権利存続期間満了日"),
    };
    return columns;
}

QWidget *RecordView::box(const QString &column) const
{
    for (QWidget *b : m_boxes) {
        if (b->objectName() == NamedControls::boxName(column))
            return b;
    }
    return nullptr;
}

QWidget *RecordView::makeBox(const QString &column, bool multiLine)
{
    const QString name = NamedControls::boxName(column);
    QWidget *b = nullptr;
    if (multiLine) {
        b = NamedControls::multiLineBox(name, kMultiLineTwips, kMultiLineLines);
    } else {
        QLineEdit *line = NamedControls::box(name);
        m_lines.insert(column, line);
        b = line;
    }
    m_boxes.append(b);
    return b;
}

QLabel *RecordView::makeCaption(int index, const QString &text)
{
    auto *label = namedLabel(QStringLiteral("lblFieldLabel(%1)").arg(index), text);
    m_fieldLabels.insert(index, label);
    return label;
}

void RecordView::addRow(QGridLayout *grid, int row, int col, int index, const QString &column, const QString &caption)
{
    const bool multiLine = Schema::kindOf(Schema::applications, column) == Schema::Kind::LongText;
    QFrame *square = FieldMark::square(Schema::isDateColumn(column));
    QLabel *label = makeCaption(index, caption.isNull() ? column : caption);
    if (multiLine) {
        // Beside a box of several lines, the square and its caption stand at the first line.
        auto *pair = new QHBoxLayout;
        pair->setSpacing(grid->horizontalSpacing());
        pair->addWidget(square);
        pair->addWidget(label);
        grid->addLayout(pair, row, col * 3, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    } else {
        grid->addWidget(square, row, col * 3, Qt::AlignVCenter);
        grid->addWidget(label, row, col * 3 + 1, Qt::AlignVCenter);
    }
    grid->addWidget(makeBox(column, multiLine), row, col * 3 + 2);
}

QGridLayout *RecordView::fieldGrid(const QList<Field> &fields, int perRow, QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    if (parent)
        grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < fields.size(); ++i) {
        if (!fields[i].column.isEmpty())
            addRow(grid, i / perRow, i % perRow, fields[i].index, fields[i].column, fields[i].caption);
    }
    // The boxes take the width the captions leave.
    for (int col = 0; col < perRow; ++col)
        grid->setColumnStretch(col * 3 + 2, 1);
    return grid;
}

QWidget *RecordView::buildUpperArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    QGridLayout *pairs = fieldGrid({{0, QStringLiteral("出願ID")}, {1, QStringLiteral("整理番号")},
                                    {2, QStringLiteral("四法")}, {3, QStringLiteral("客先整理番号")},
                                    {4, QStringLiteral("国際分類")}, {5, QStringLiteral("客先包袋番号")},
                                    {6, QStringLiteral("出願番号")}, {13, QStringLiteral("受任番号")}},
                                   2);
    m_lines.value(QStringLiteral("出願ID"))->setAlignment(Qt::AlignCenter);
    box(QStringLiteral("整理番号"))->setToolTip(QStringLiteral(
        "本出願における整理番号です。中間処理および年金データはこの番号で出願データに関連付けられています。"));
    layout->addLayout(pairs);

    layout->addLayout(fieldGrid({{7, QStringLiteral("特許出願人")}}, 1));

    // The inventor and title rows share their place with the cover panel that hides them
    // for trademarks.
    auto *stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    m_lawRows = new QWidget;
    fieldGrid({{8, QStringLiteral("発明者")}, {9, QStringLiteral("発明の名称")}}, 1, m_lawRows)->setContentsMargins(0, 0, 0, 0);
    m_cover = new QFrame;
    m_cover->setObjectName(QStringLiteral("hidepic"));
    m_cover->setFrameShape(QFrame::NoFrame);
    m_cover->hide();
    stack->addWidget(m_lawRows, 0, 0);
    stack->addWidget(m_cover, 0, 0);
    m_cover->setMinimumHeight(m_lawRows->sizeHint().height());
    layout->addLayout(stack);
    return area;
}

QWidget *RecordView::buildStatusRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("状態")));
    m_statusLine = namedLabel(QStringLiteral("Label2"));
    m_statusLine->setFrameShape(QFrame::StyledPanel);
    m_statusLine->setToolTip(QStringLiteral("出願の現在状況を示します。"));
    // Room for the longest status: every stage reached, annuities being paid.
    const QString stage = QStringLiteral("1");
    NamedControls::reserveWidth(m_statusLine, {StatusLine::of({stage, stage, stage, stage, QString()}).text,
                                               StatusLine::of({stage, stage, stage, stage, stage}).text});
    layout->addWidget(m_statusLine, 1);
    m_statusMark = namedLabel(QStringLiteral("Label12"));
    m_statusMark->setFixedSize(twips(300), twips(255));
    m_statusMark->setAutoFillBackground(true);
    m_statusMark->setFrameShape(QFrame::Box);
    layout->addWidget(m_statusMark);

    layout->addSpacing(8);
    layout->addWidget(FieldMark::square(true));
    auto *dateLegend = new QLabel(QStringLiteral("日付形式"));
    dateLegend->setToolTip(QStringLiteral("日付は2000/00/00形式で入力してください。"));
    layout->addWidget(dateLegend);
    layout->addWidget(FieldMark::square(false));
    layout->addWidget(new QLabel(QStringLiteral("テキスト又は英数字")));
    m_calendarButton = new QPushButton(QStringLiteral("カレンダー"));
    m_calendarButton->setObjectName(QStringLiteral("Command3"));
    m_calendarButton->setToolTip(QStringLiteral("日付入力支援用にカレンダーを表示します。"));
    layout->addWidget(m_calendarButton);
    return row;
}

QWidget *RecordView::buildApplicationTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(2);
    layout->addLayout(fieldGrid({{14, QStringLiteral("出願日")}, {15, QStringLiteral("受任日")},
                                 {16, QStringLiteral("公開日")}, {17, QStringLiteral("公開番号")},
                                 {18, QStringLiteral("登録日")}, {19, QStringLiteral("登録番号")}},
                                2));

    auto *form = new QGroupBox;
    form->setObjectName(QStringLiteral("Frame3"));
    // The priority rows are captioned by the form of application (applyForm).
    fieldGrid({{10, QStringLiteral("分類"), QStringLiteral("出願形態 ＞＞")}, {},
               {11, QStringLiteral("優先日"), QStringLiteral("")}, {12, QStringLiteral("先の出願番号"), QStringLiteral("")}},
              2, form);
    for (int i : {11, 12})
        m_fieldLabels[i]->setMinimumWidth(twips(1600));
    layout->addWidget(form);

    layout->addLayout(fieldGrid({{20, QStringLiteral("最終処分日")}, {21, QStringLiteral("最終処分内容")},
                                 {22, QStringLiteral("備考")}, {23, QStringLiteral("リンク先"), QStringLiteral("  ファイル   リンク先")}},
                                1));
    layout->addStretch();
    return page;
}

QWidget *RecordView::buildExaminationTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fieldGrid({{24, QStringLiteral("審査請求期限日")}, {25, QStringLiteral("審査請求日")},
                                 {26, QStringLiteral("請求項数")}},
                                1));

    auto *filing = new QHBoxLayout;
    m_filingDateCaption = namedLabel(QStringLiteral("Label24"), QStringLiteral("出願日："));
    m_filingDateLabel = namedLabel(QStringLiteral("Label25"));
    filing->addWidget(m_filingDateCaption);
    filing->addWidget(m_filingDateLabel, 1);
    m_deadlineButton = new QPushButton(QStringLiteral("審査請求期限日を計算"));
    m_deadlineButton->setObjectName(QStringLiteral("Command4"));
    m_deadlineButton->setToolTip(QStringLiteral("編集不可状態では計算できません。"));
    m_deadlineButton->setEnabled(false);
    filing->addWidget(m_deadlineButton);
    layout->addLayout(filing);
    // Which rule gave the computed deadline, and why it was moved off a closed day.
    m_examinationRule = namedLabel(QStringLiteral("lblExaminationRule"));
    m_examinationRule->setWordWrap(true);
    layout->addWidget(m_examinationRule);

    m_deadlineNote = new QGroupBox(QStringLiteral("審査請求期限について"));
    m_deadlineNote->setObjectName(QStringLiteral("Frame6"));
    auto *note = new QVBoxLayout(m_deadlineNote);
    for (const char *line : {"①2001年10月1日以降の出願は", "出願日から「３」年です。", "①2001年9月30日以前の出願は",
                             "出願日から「７」年です。"})
        note->addWidget(new QLabel(QString::fromUtf8(line)));
    layout->addWidget(m_deadlineNote);
    layout->addStretch();
    return page;
}

void RecordView::setSubListModels(QAbstractItemModel *intermediate, QAbstractItemModel *annuities)
{
    m_intermediateGrid->setModel(intermediate);
    m_annuityGrid->setModel(annuities);
}

QTableView *RecordView::gridOf(SubList list) const
{
    return list == SubList::Intermediate ? m_intermediateGrid : m_annuityGrid;
}

void RecordView::showSubList(SubList list, const QList<int> &widthsTwips, int currentRow)
{
    QTableView *grid = gridOf(list);
    for (int i = 0; i < widthsTwips.size(); ++i) {
        grid->setColumnHidden(i, widthsTwips[i] == 0);
        if (widthsTwips[i] > 0)
            grid->setColumnWidth(i, twips(widthsTwips[i]));
    }
    if (currentRow >= 0)
        grid->selectRow(currentRow);
}

void RecordView::setSubListsEditable(bool editable)
{
    m_subListsEditable = editable;
    const auto triggers = editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers;
    m_intermediateGrid->setEditTriggers(triggers);
    m_annuityGrid->setEditTriggers(triggers);
}

bool RecordView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete || !m_subListsEditable)
        return QWidget::eventFilter(watched, event);
    const SubList list = watched == m_intermediateGrid ? SubList::Intermediate : SubList::Annuities;
    const QModelIndex index = gridOf(list)->currentIndex();
    if (!index.isValid())
        return false;
    emit subListRowRemovalRequested(list, index.row());
    return true;
}

QTableView *RecordView::makeGrid(const QString &name)
{
    auto *grid = new QTableView;
    grid->setObjectName(name);
    grid->setItemDelegate(new BoxDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(twips(300));
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->installEventFilter(this);
    return grid;
}

QWidget *RecordView::buildIntermediateTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *next = new QHBoxLayout;
    next->addWidget(new QLabel(QStringLiteral("次の期限")));
    m_nextContent = namedLabel(QStringLiteral("Label20"));
    m_nextDeadline = namedLabel(QStringLiteral("Label16"));
    m_nextContent->setFrameShape(QFrame::StyledPanel);
    m_nextDeadline->setFrameShape(QFrame::StyledPanel);
    next->addWidget(m_nextContent, 2);
    next->addWidget(m_nextDeadline, 1);
    layout->addLayout(next);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("中間処理履歴")));
    heading->addStretch();
    heading->addWidget(new QLabel(QStringLiteral("*編集可状態で直接編集可能です。Delキーにより削除も可能。")));
    layout->addLayout(heading);
    m_intermediateGrid = makeGrid(QStringLiteral("DataGrid1"));
    layout->addWidget(m_intermediateGrid, 1);
    m_addIntermediate = new QPushButton(QStringLiteral("中間処理の追加"));
    m_addIntermediate->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(m_addIntermediate, 0, Qt::AlignRight);
    return page;
}

QWidget *RecordView::buildAnnuityTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *next = new QHBoxLayout;
    next->addWidget(new QLabel(QStringLiteral("次回の納付期限")));
    m_nextDue = namedLabel(QStringLiteral("Label17"));
    m_nextDue->setFrameShape(QFrame::StyledPanel);
    next->addWidget(m_nextDue, 1);
    layout->addLayout(next);
    layout->addLayout(fieldGrid({{27, QStringLiteral("権利存続期間満了日")}}, 1));
    box(QStringLiteral("権利存続期間満了日"))->setToolTip(
        QStringLiteral("特許：出願日から２０年　実用：出願日から１０年　意匠：登録日から１５年　商標：登録日から１０年"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("年金納付記録")));
    heading->addStretch();
    heading->addWidget(new QLabel(QStringLiteral("*編集可状態で直接編集可能です。Delキーにより削除も可能。")));
    layout->addLayout(heading);
    m_annuityGrid = makeGrid(QStringLiteral("DataGrid2"));
    layout->addWidget(m_annuityGrid, 1);
    m_addAnnuity = new QPushButton(QStringLiteral("納付記録追加"));
    m_addAnnuity->setObjectName(QStringLiteral("Command6"));
    layout->addWidget(m_addAnnuity, 0, Qt::AlignRight);
    return page;
}

void RecordView::applyLaw(const LawLayout &law)
{
    m_cover->hide();
    m_deadlineButton->hide();
    m_deadlineButton->setEnabled(false);
    m_filingDateCaption->hide();
    m_filingDateLabel->hide();
    m_examinationRule->hide();
    m_deadlineNote->hide();

    m_fieldLabels[7]->setText(law.applicantCaption);
    m_fieldLabels[8]->setText(law.inventorCaption);
    m_fieldLabels[9]->setText(law.titleCaption);
    // The three captions share one width, so that their boxes start together: the law's width,
    // or what the longest caption needs under the font in use.
    int captionWidth = twips(law.captionWidthTwips);
    for (int i : {7, 8, 9})
        captionWidth = qMax(captionWidth, m_fieldLabels[i]->minimumSizeHint().width());
    for (int i : {7, 8, 9})
        m_fieldLabels[i]->setFixedWidth(captionWidth);
    m_lawRows->setVisible(!law.coverInventorAndTitle);
    m_cover->setVisible(law.coverInventorAndTitle);
    if (law.examinationRequestShown) {
        m_deadlineButton->show();
        m_filingDateCaption->show();
        m_filingDateLabel->show();
        m_examinationRule->show();
        m_deadlineNote->show();
    }
}

void RecordView::showEditState(bool editing)
{
    m_editState->showEditing(editing);
}

void RecordView::applyForm(const QString &form)
{
    const PriorityCaptions captions = PriorityCaptions::forForm(form);
    m_fieldLabels[11]->setText(captions.dateCaption);
    m_fieldLabels[12]->setText(captions.numberCaption);
}

void RecordView::showStatus(const QString &text, std::optional<quint32> mark)
{
    m_statusLine->setText(text);
    if (mark) {
        QPalette p = m_statusMark->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(*mark));
        m_statusMark->setPalette(p);
    }
}
