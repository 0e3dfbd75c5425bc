#include "deadlines/gui/Allpre.h"

#include "common/ExportFile.h"
#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "data/RowSet.h"
#include "data/RowSetCsv.h"
#include "data/RowSetTableModel.h"
#include "deadlines/gui/AnnuityForecastTab.h"
#include "deadlines/gui/DeadlineTab.h"
#include "records/Selection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const int kWidthTwips = 6735;
const int kHeightTwips = 10755;
const int kDocketWidthTwips = 1400;
} // namespace

Allpre::Allpre(Selection &selection, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_selection(selection)
{
    setObjectName(QStringLiteral("Allpre"));
    setWindowTitle(QStringLiteral("一覧"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    auto *menus = new QMenuBar;
    QMenu *looks = menus->addMenu(QStringLiteral("表示形式(&L)"));
    looks->setObjectName(QStringLiteral("mnuLooks"));
    QAction *all = looks->addAction(QStringLiteral("全項目表示(&A)"), this, [this] { setView(View::All); });
    all->setObjectName(QStringLiteral("mnuLookall"));
    QAction *docket = looks->addAction(QStringLiteral("一部項目表示(&S)"), this, [this] { setView(View::Docket); });
    docket->setObjectName(QStringLiteral("mnuLookselect"));
    QAction *preview = menus->addAction(QStringLiteral("現在の明細書をプレビュー(&V)"), this, &Allpre::previewRequested);
    preview->setObjectName(QStringLiteral("mnuPre"));
    layout->setMenuBar(menus);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_applications = new QTableView;
    m_applications->setObjectName(QStringLiteral("DataGrid1"));
    m_applications->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_applications->setSelectionMode(QAbstractItemView::SingleSelection);
    m_applications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_applications->verticalHeader()->setDefaultSectionSize(m_applications->fontMetrics().height() + 6);
    m_applications->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_model = new RowSetTableModel(this);
    m_applications->setModel(m_model);
    auto *applicationsPage = new QWidget;
    auto *applicationsLayout = new QVBoxLayout(applicationsPage);
    applicationsLayout->addWidget(m_applications, 1);
    auto *exportRow = new QHBoxLayout;
    QPushButton *exportCsv = NamedControls::button(QStringLiteral("cmdCsv1"), QStringLiteral("CSVに書き出す..."));
    exportCsv->setToolTip(QStringLiteral("表示中の出願をすべての項目で書き出します。"));
    connect(exportCsv, &QPushButton::clicked, this, &Allpre::exportApplications);
    exportRow->addWidget(exportCsv);
    exportRow->addStretch(1);
    applicationsLayout->addLayout(exportRow);
    m_tabs->addTab(applicationsPage, QStringLiteral("出願一覧"));
    m_deadlineTab = new DeadlineTab(selection);
    // On a small screen the deadline tab scrolls, its lists and buttons reachable.
    auto *deadlinePage = new QScrollArea;
    deadlinePage->setObjectName(QStringLiteral("DeadlineArea"));
    deadlinePage->setFrameShape(QFrame::NoFrame);
    deadlinePage->setWidgetResizable(true);
    deadlinePage->setWidget(m_deadlineTab);
    m_tabs->addTab(deadlinePage, QStringLiteral("期限一覧"));
    m_annuityTab = new AnnuityForecastTab;
    m_tabs->addTab(m_annuityTab, QStringLiteral("年金の予定"));
    layout->addWidget(m_tabs);

    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, &Allpre::tabClicked);
    connect(m_applications->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_followingSelection && current.isValid())
            emit rowChosen(current.row());
    });
    connect(&m_selection, &Selection::replaced, this, &Allpre::bindSelection);
    connect(m_deadlineTab, &DeadlineTab::applicationChosen, this, &Allpre::applicationChosen);
    connect(m_deadlineTab, &DeadlineTab::docketChosen, this, &Allpre::docketChosen);
    connect(m_deadlineTab, &DeadlineTab::descriptionChanged, this, &Allpre::descriptionChanged);

    setMinimumSize(deadlineTabSize());
    resize(deadlineTabSize());
    bindSelection();
}

Allpre::~Allpre()
{
    m_model->setRowSet(nullptr);
}

QSize Allpre::deadlineTabSize()
{
    // The deadline tab keeps one size; where the fonts in use need more room, it grows. The
    // size is settled once the window is polished, so that it stays one size.
    if (m_deadlineTabSize.isValid())
        return m_deadlineTabSize;
    const QSize size = QSize(twips(kWidthTwips), twips(kHeightTwips)).expandedTo(WindowFit::contentsNeed(this)).boundedTo(WindowFit::largestInside(this));
    if (isVisible()) {
        m_deadlineTabSize = size;
        setMinimumSize(size);
    }
    return size;
}

void Allpre::bindSelection()
{
    RowSet *rows = m_selection.rows();
    if (m_model->rowSet())
        disconnect(m_model->rowSet(), nullptr, this, nullptr);
    m_model->setRowSet(rows);
    if (rows) {
        connect(rows, &RowSet::currentChanged, this, &Allpre::showCurrentRow);
        // A deleted application leaves the deadline lists too.
        connect(rows, &RowSet::rowRemoved, this, [this] {
            if (m_refreshPending)
                return;
            m_refreshPending = true;
            QMetaObject::invokeMethod(this, [this] {
                m_refreshPending = false;
                m_deadlineTab->refresh();
            }, Qt::QueuedConnection);
        });
    }
    setView(m_view);
    showCurrentRow();
}

void Allpre::showCurrentRow()
{
    const RowSet *rows = m_model->rowSet();
    m_followingSelection = true;
    if (rows && rows->hasCurrent())
        m_applications->setCurrentIndex(m_model->index(rows->position(), qMax(0, m_applications->horizontalHeader()->logicalIndexAt(0))));
    else
        m_applications->clearSelection();
    m_followingSelection = false;
}

void Allpre::setView(View view)
{
    m_view = view;
    const RowSet *rows = m_model->rowSet();
    const int columns = m_model->columnCount();
    if (view == View::All || !rows) {
        m_model->setCentredColumns({});
        for (int c = 0; c < columns; ++c)
            m_applications->setColumnHidden(c, false);
        m_applications->horizontalHeader()->resizeSections(QHeaderView::Interactive);
        return;
    }
    const int docket = rows->columnIndex(QStringLiteral("整理番号"));
    const int title = rows->columnIndex(QStringLiteral("発明の名称"));
    m_model->setCentredColumns({docket});
    for (int c = 0; c < columns; ++c)
        m_applications->setColumnHidden(c, c != docket && c != title);
    m_applications->setColumnWidth(docket, twips(kDocketWidthTwips));
    m_applications->setColumnWidth(title, qMax(twips(kDocketWidthTwips), m_applications->viewport()->width() - twips(kDocketWidthTwips)));
}

void Allpre::exportApplications()
{
    const RowSet *rows = m_selection.rows();
    if (!rows)
        return;
    ExportFile::Request request;
    request.title = QStringLiteral("CSVに書き出す");
    QString error;
    const std::optional<QByteArray> csv = RowSetCsv::of(*rows, &error);
    if (!csv) {
        UiServices::messages().warn(ExportFile::unreadRowsMessage(error), request.title);
        return;
    }
    request.proposedName = QStringLiteral("出願一覧.csv");
    request.filter = QStringLiteral("CSV ファイル (*.csv)");
    request.bytes = *csv;
    request.entries = rows->count();
    ExportFile::save(request);
}

bool Allpre::placeBeside(const QWidget &mainWindow)
{
    // Shown first: only a shown window knows its frame, which must touch the main window's.
    show();
    resize(width(), deadlineTabSize().height());
    const QRect mainFrame = WindowFit::frameRect(&mainWindow);
    const QRect beside(QPoint(mainFrame.right() + 1, mainFrame.top()), size().grownBy(WindowFit::frameMargins(this)));
    // Where the main window leaves no room to its right, the list keeps to the screen's right
    // edge, over the main window.
    const QRect placed = WindowFit::frameOnScreen(this, beside);
    WindowFit::placeFrame(this, placed.topLeft());
    return placed.left() > mainFrame.right();
}

void Allpre::openApplications(const QWidget &mainWindow)
{
    placeBeside(mainWindow);
    raise();
    m_tabs->setCurrentIndex(0);
    setView(View::Docket);
}

void Allpre::openDeadlines(const QWidget &mainWindow)
{
    placeBeside(mainWindow);
    resize(deadlineTabSize());
    raise();
    m_tabs->setCurrentIndex(1);
    m_deadlineTab->search();
}

void Allpre::Release_deadline_list()
{
    m_deadlineTab->clear_all();
    m_tabs->setCurrentIndex(0);
}

void Allpre::showDeadlineReports()
{
    m_deadlineTab->showReports();
}

void Allpre::tabClicked(int index)
{
    if (index != 1)
        return;
    if (isMaximized())
        showNormal();
    resize(deadlineTabSize());
}

void Allpre::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    // The applications tab and 年金の予定 grow with the window; the deadline tab keeps its size,
    // so a window of any other size shows the applications instead.
    if (m_tabs->currentIndex() == 1 && event->size() != deadlineTabSize())
        m_tabs->setCurrentIndex(0);
    if (m_view == View::Docket)
        setView(View::Docket);
}
