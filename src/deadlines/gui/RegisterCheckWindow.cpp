#include "deadlines/gui/RegisterCheckWindow.h"

#include "common/ExportFile.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "data/Connection.h"
#include "deadlines/RegisterCheck.h"
#include "deadlines/RegisterCheckModel.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("期限の点検");
const int kProgressSteps = 1000;
const int kProgressDelayMs = 500;
const int kProgressEveryMs = 20;

} // namespace

RegisterCheckWindow::RegisterCheckWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("RegisterCheckWindow"));
    setWindowTitle(kTitle);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    m_model = new RegisterCheckModel(this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("gridFindings"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    // One line a row, whatever the number of rows: a reason that is longer scrolls.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_checkButton = NamedControls::button(QStringLiteral("cmdCheck"), QStringLiteral("再点検(&R)"));
    m_exportButton = NamedControls::button(QStringLiteral("cmdExport"), QStringLiteral("CSVに書き出す(&S)"));
    m_detailsButton = NamedControls::button(QStringLiteral("cmdDetails"), QStringLiteral("詳細(&D)"));
    m_detailsButton->setToolTip(QStringLiteral("カーソル位置の案件の詳細を表示します。"));
    m_closeButton = NamedControls::button(QStringLiteral("cmdClose"), QStringLiteral("閉じる(&C)"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_checkButton);
    buttons->addWidget(m_exportButton);
    buttons->addStretch();
    buttons->addWidget(m_detailsButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_checkButton, &QPushButton::clicked, this, &RegisterCheckWindow::check);
    connect(m_exportButton, &QPushButton::clicked, this, &RegisterCheckWindow::exportRows);
    connect(m_detailsButton, &QPushButton::clicked, this, &RegisterCheckWindow::chooseDetails);
    connect(m_grid, &QTableView::doubleClicked, this, &RegisterCheckWindow::chooseDetails);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    m_exportButton->setEnabled(false);
    m_detailsButton->setEnabled(false);
    WindowFit::open(this, QSize(1100, 600));
}

RegisterCheckWindow *RegisterCheckWindow::open(QWidget *owner)
{
    RegisterCheckWindow *window = owner ? owner->findChild<RegisterCheckWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window || !window->isVisible()) {
        window = new RegisterCheckWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->check();
    return window;
}

void RegisterCheckWindow::check()
{
    // A large register takes a while: the window keeps answering, shows how far the check is,
    // and can stop it. A modal progress dialog lets the program's events run as it is set.
    QProgressDialog progress(QStringLiteral("登録されている期限を点検しています…"), QStringLiteral("中止"), 0, kProgressSteps, this);
    progress.setWindowTitle(kTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QElapsedTimer sinceShown;
    sinceShown.start();
    RegisterCheck check;
    QString error;
    const bool done = check.run(Connection::name, &error, [&](int rowsDone, int rows) {
        if (sinceShown.elapsed() >= kProgressEveryMs) {
            progress.setValue(rows > 0 ? int(qint64(rowsDone) * kProgressSteps / rows) : kProgressSteps);
            sinceShown.restart();
        }
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!done) {
        if (!error.isEmpty())
            UiServices::messages().warn(QStringLiteral("登録簿を読めなかったため点検できませんでした。\n%1").arg(error), kTitle);
        return;
    }

    m_model->setFindings(check.findings());
    m_grid->resizeColumnsToContents();
    m_summary->setText(check.findings().isEmpty()
                           ? QStringLiteral("法定の期限と異なる期限はありません。")
                           : QStringLiteral("法定の期限と異なる期限が%1件あります。").arg(check.findings().size()));
    m_exportButton->setEnabled(!check.findings().isEmpty());
    m_detailsButton->setEnabled(!check.findings().isEmpty());
    if (!check.findings().isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void RegisterCheckWindow::chooseDetails()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QString docket = m_model->findings().at(current.row()).docket;
    if (docket.isEmpty()) {
        UiServices::messages().warn(QStringLiteral("この行には整理番号がないため、出願を表示できません。"), kTitle);
        return;
    }
    emit docketChosen(docket);
}

void RegisterCheckWindow::exportRows()
{
    ExportFile::Request request;
    request.title = QStringLiteral("CSVに書き出す");
    request.proposedName = kTitle + QStringLiteral(".csv");
    request.filter = QStringLiteral("CSV ファイル (*.csv)");
    request.bytes = m_model->csv();
    request.entries = m_model->rowCount();
    ExportFile::save(request);
}
