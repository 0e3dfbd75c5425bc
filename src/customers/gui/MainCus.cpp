#include "customers/gui/MainCus.h"

#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "customers/CustomerTable.h"
#include "data/RowSet.h"
#include "data/Connection.h"
#include "data/RowSetTableModel.h"
#include "records/gui/EditStateLabel.h"
#include "records/gui/FieldMark.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordButtonRow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("顧客情報");

struct Field
{
    const char *column;
    const char *caption;
    bool wholeRow; // a box of its own across the window; otherwise two share a row
};

// In the order of the boxes (the order of the tab key).
const Field kFields[] = {
    {"顧客ID", "顧客ID", false},
    {"総出願件数", "総出願件数", false},
    {"会社略称", "会社名（略称）", true},
    {"会社名", "会社名", true},
    {"郵便番号", "郵便番号", false},
    {"住所", "住所", true},
    {"部署", "部署", false},
    {"担当者", "担当者", false},
    {"電子メールアドレス", "電子メールアドレス", true},
    {"TEL", "TEL", false},
    {"FAX", "FAX", false},
    {"備考", "備考", true},
};

const int kRemarksTwips = 900;
const int kRemarksLines = 3;

} // namespace

MainCus::MainCus(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(CustomerTable::idColumn(), CustomerTable::maxId)
    , m_records(RecordEditing(m_state, [this] { return m_rows.get(); }, {}, {QStringLiteral("顧客情報"), {}}), commandWords(), commandWindow())
{
    setObjectName(QStringLiteral("MainCus"));
    setWindowTitle(kTitle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(buildFields());
    layout->addWidget(buildLegend());
    m_buttons = new RecordButtonRow(RecordButtonRow::Window::Customers);
    layout->addWidget(m_buttons);
    buildGrid();
    layout->addWidget(m_grid, 1);

    m_buttons->drive(m_records);

    QString error;
    m_rows = CustomerTable::open(&error);
    if (!m_rows) {
        UiServices::messages().warn(QStringLiteral("顧客情報を読み込めませんでした。\n%1").arg(error), kTitle);
        return;
    }
    m_state.setTotalCount(m_rows->count());
    // A role that may not write makes this window one for reading, as it makes the main window.
    if (const QString refusal = Connection::writeRefusal(); !refusal.isEmpty()) {
        m_state.setMode(RecordWindowState::Mode::Viewer);
        m_buttons->setAdministrator(false);
        m_buttons->setToolTip(refusal);
    }
    // The grid moves its current row off a removed row by itself; the row set decides which
    // customer follows, and tells the grid with its next change of the current row. (Connected
    // before the grid's model, so that it comes first.)
    connect(m_rows.get(), &RowSet::rowRemoved, this, [this] { m_followingRows = true; });
    m_model->setRowSet(m_rows.get());
    m_binder->bind(m_rows.get());
    connect(m_rows.get(), &RowSet::currentChanged, this, &MainCus::showCurrentRow);
    showCurrentRow();
    // The window opens locked.
    showState();

    // A fixed window without minimise and maximise buttons, grown where its texts need it.
    WindowFit::keep(this, 9000, 8400);
}

RecordCommands::Words MainCus::commandWords()
{
    RecordCommands::Words words;
    words.title = kTitle;
    words.storeFailed = QStringLiteral("顧客情報を登録できませんでした。入力内容はそのまま残っています。");
    words.removeFailed = QStringLiteral("顧客情報を削除できませんでした。");
    words.removeQuestions = {{QStringLiteral("表示中の顧客情報を削除します。よろしいですか？"), QStringLiteral("出願情報の削除")}};
    return words;
}

RecordCommands::Window MainCus::commandWindow()
{
    RecordCommands::Window window;
    window.typedBoxes = [this] { return m_binder->typed(); };
    window.refuseDate = [this](const QString &column) { m_binder->refuseDate(column); };
    window.showState = [this] { showState(); };
    window.showListRow = [this] { showCurrentRow(); };
    return window;
}

MainCus::~MainCus()
{
    m_binder->bind(nullptr);
    m_model->setRowSet(nullptr);
}

MainCus *MainCus::open(QWidget *owner)
{
    MainCus *window = owner ? owner->findChild<MainCus *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A closed window waits for its deletion; the next opening reads the table afresh.
    if (!window || !window->isVisible()) {
        window = new MainCus(owner);
        if (!window->ready()) {
            delete window;
            return nullptr;
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool MainCus::closeFor(QWidget *owner)
{
    for (MainCus *window : owner->findChildren<MainCus *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->isVisible() && !window->close())
            return false;
    }
    return true;
}

QWidget *MainCus::buildFields()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    QList<QWidget *> boxes;
    int row = 0;
    int half = 0; // 0: the left half of a row is free, 1: the right half
    for (const Field &field : kFields) {
        const QString column = QString::fromUtf8(field.column);
        const QString name = NamedControls::boxName(column);
        const bool remarks = column == QStringLiteral("備考");
        QWidget *box = nullptr;
        if (remarks) {
            QPlainTextEdit *lines = NamedControls::multiLineBox(name, kRemarksTwips, kRemarksLines);
            lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box = lines;
        } else {
            QLineEdit *line = NamedControls::box(name);
            // The customer's identity, the first box, stands at the centre like 出願ID.
            if (boxes.isEmpty())
                line->setAlignment(Qt::AlignCenter);
            box = line;
        }
        boxes.append(box);
        if (field.wholeRow && half == 1) {
            ++row;
            half = 0;
        }
        auto *caption = new QLabel(QString::fromUtf8(field.caption));
        const int first = half * 3;
        const Qt::Alignment at = remarks ? Qt::AlignTop : Qt::AlignVCenter;
        grid->addWidget(FieldMark::square(false), row, first, at);
        grid->addWidget(caption, row, first + 1, at);
        if (field.wholeRow) {
            grid->addWidget(box, row, first + 2, 1, 4);
            ++row;
        } else {
            grid->addWidget(box, row, first + 2);
            half = 1 - half;
            if (half == 0)
                ++row;
        }
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    // The count of applications is kept elsewhere; here it is only shown.
    boxes.at(1)->setEnabled(false);
    m_binder = new RecordBinder(this);
    m_binder->setBoxes(boxes);
    return area;
}

QWidget *MainCus::buildLegend()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FieldMark::square(false));
    layout->addWidget(new QLabel(QStringLiteral("テキスト又は英数字")));
    layout->addStretch();
    m_editState = new EditStateLabel;
    layout->addWidget(m_editState);
    return row;
}

void MainCus::buildGrid()
{
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(twips(300));
    m_grid->verticalHeader()->setVisible(false);
    m_model = new RowSetTableModel(this);
    m_grid->setModel(m_model);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_followingRows && current.isValid())
            m_records.moveTo(current.row());
    });
}

void MainCus::showState()
{
    const RecordWindowState::Offers offers = m_records.offers();
    m_binder->setLocked(!offers.boxesUnlocked);
    m_editState->showEditing(offers.boxesUnlocked);
    m_buttons->showOffers(offers);
}

void MainCus::showCurrentRow()
{
    m_followingRows = true;
    if (m_rows && m_rows->hasCurrent())
        m_grid->setCurrentIndex(m_model->index(m_rows->position(), qMax(0, m_grid->horizontalHeader()->logicalIndexAt(0))));
    else
        m_grid->clearSelection();
    m_followingRows = false;
}

void MainCus::closeEvent(QCloseEvent *event)
{
    if (!m_records.leave()) {
        event->ignore();
        return;
    }
    event->accept();
}
