#include "deadlines/gui/ReportPreview.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "common/gui/PagePreviewControls.h"
#include "common/gui/WindowFit.h"
#include "deadlines/ReportPdf.h"
#include "pdf/gui/DocumentPrint.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// Pages laid out at a time while the preview counts them: a long report's count takes a
// moment, which the window spends in steps short enough to keep answering.
const int kPagesAStep = 200;

// The progress of a PDF being saved: in steps of a thousandth, shown once the saving has taken
// half a second, set every fiftieth of a second at most.
const int kProgressSteps = 1000;
const int kProgressDelayMs = 500;
const int kProgressEveryMs = 20;

} // namespace

ReportPreview::ReportPreview(Report report, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_report(std::move(report))
    , m_layout(m_report, ReportPdf::printableTwips(m_report))
    , m_controls(this, QStringLiteral("cmdPdf"), QStringLiteral("PDFに保存(&S)..."))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.title + QStringLiteral(" - プレビュー"));
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_controls.previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_controls.next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_controls.zoom, &QComboBox::currentIndexChanged, this, &ReportPreview::paintShownPage);
    connect(m_controls.print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(m_controls.pdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(m_controls.close, &QPushButton::clicked, this, &QWidget::close);

    // The first page shows at once; the pages are counted after it.
    m_counting = new QTimer(this);
    m_counting->setInterval(0);
    connect(m_counting, &QTimer::timeout, this, &ReportPreview::countSomePages);

    WindowFit::open(this, QSize(m_report.landscape ? 1100 : 820, 900));
    showPage(0);
    if (!m_layout.isComplete())
        m_counting->start();
}

void ReportPreview::showPage(int page)
{
    page = std::max(0, page);
    m_page = m_layout.hasPage(page) ? page : m_layout.pageCount() - 1;
    m_controls.previous->setEnabled(m_page > 0);
    m_controls.next->setEnabled(m_layout.hasPage(m_page + 1));
    showPageNumber();
    paintShownPage();
}

void ReportPreview::showPageNumber()
{
    if (m_layout.isComplete())
        m_controls.pageNumber->setText(QStringLiteral("%1 / %2 頁").arg(m_page + 1).arg(m_layout.pageCount()));
    else
        m_controls.pageNumber->setText(QStringLiteral("%1 / … 頁").arg(m_page + 1));
}

void ReportPreview::countSomePages()
{
    m_layout.hasPage(m_layout.pagesLaidOut() + kPagesAStep);
    if (!m_layout.isComplete())
        return;
    m_counting->stop();
    showPageNumber();
}

void ReportPreview::paintShownPage()
{
    m_controls.showPage(ReportPdf::pageLayout(m_report), [this](QPainter &painter) { m_layout.paintPage(painter, m_page); });
}

void ReportPreview::savePdf()
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("PDFに保存");
    request.presetPath = QDir::home().filePath(m_report.title + QStringLiteral(".pdf"));
    request.filters = {QStringLiteral("PDF ファイル (*.pdf)")};
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty())
        return;
    // A long report takes a while: the program keeps answering, shows how far the file is, and
    // can stop it, which leaves any file that was there as it was. Nothing else is done
    // meanwhile: the report's rows and this window must stay as they are while they are read.
    // The file's name alone: a long folder would make the dialog wider than the screen.
    QProgressDialog progress(QStringLiteral("「%1」に保存しています…").arg(QFileInfo(path).fileName()), QStringLiteral("中止"), 0, kProgressSteps, this);
    progress.setWindowTitle(request.title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QElapsedTimer sinceShown;
    sinceShown.start();
    int pages = 0;
    QString error;
    const bool written = ReportPdf::write(m_report, path, &error, [&](int written, int rowsDone, int rows) {
        pages = written;
        if (sinceShown.elapsed() >= kProgressEveryMs) {
            // A modal progress dialog lets the program's events run as it is set.
            progress.setValue(rows > 0 ? int(qint64(rowsDone) * kProgressSteps / rows) : kProgressSteps);
            sinceShown.restart();
        }
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!written) {
        if (!error.isEmpty())
            UiServices::messages().warn(QStringLiteral("「%1」に保存できませんでした。\n%2").arg(path, error), request.title);
        return;
    }
    UiServices::messages().inform(QStringLiteral("「%1」に%2頁を保存しました。").arg(path).arg(pages), request.title);
}

void ReportPreview::print()
{
    // The job lays the report out afresh, as a file does.
    DocumentPrint::run(ReportLayout(m_report, ReportPdf::printableTwips(m_report)), m_report.title, this);
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    emit closed();
    QWidget::closeEvent(event);
}
