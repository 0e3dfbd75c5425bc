#include "search/gui/SpecificationPreview.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "deadlines/PainterCanvas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const int kZoomPercents[] = {50, 75, 100, 150, 200};

} // namespace

SpecificationPreview::SpecificationPreview(const QTextDocument &document, QString docket, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_pages(document)
    , m_docket(std::move(docket))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_previous = NamedControls::button(QStringLiteral("cmdPreviousPage"), QStringLiteral("< 前の頁"));
    m_next = NamedControls::button(QStringLiteral("cmdNextPage"), QStringLiteral("次の頁 >"));
    m_pageNumber = new QLabel;
    m_pageNumber->setObjectName(QStringLiteral("lblPage"));
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    for (int percent : kZoomPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoom->setCurrentIndex(2);
    QPushButton *print = NamedControls::button(QStringLiteral("cmdPrint"), QStringLiteral("印刷(&P)..."));
    QPushButton *pdf = NamedControls::button(QStringLiteral("savePdf"), QStringLiteral("PDFとして保存(&S)"));
    QPushButton *close = NamedControls::button(QStringLiteral("cmdClose"), QStringLiteral("閉じる(&C)"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_previous, m_pageNumber, m_next, m_zoom})
        bar->addWidget(w);
    bar->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{print, pdf, close})
        bar->addWidget(w);
    layout->addLayout(bar);

    m_pageImage = new QLabel;
    m_pageImage->setObjectName(QStringLiteral("lblPageImage"));
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_pageImage);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll, 1);

    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &SpecificationPreview::paintShownPage);
    connect(print, &QPushButton::clicked, this, &SpecificationPreview::print);
    connect(pdf, &QPushButton::clicked, this, &SpecificationPreview::savePdf);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    WindowFit::open(this, QSize(820, 900));
    showPage(0);
}

void SpecificationPreview::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_pageNumber->setText(QStringLiteral("%1 / %2 頁").arg(m_page + 1).arg(pageCount()));
    paintShownPage();
}

void SpecificationPreview::paintShownPage()
{
    const double zoom = m_zoom->currentData().toInt() / 100.0;
    const QPageLayout page = DocumentPages::pageLayout();
    const QRectF full = page.fullRect(QPageLayout::Point);
    const QRectF printable = page.paintRect(QPageLayout::Point);
    // At 100 % a point is 96/72 pixels, as the page would measure on the screen.
    const double pixelsPerPoint = zoom * 96.0 / 72.0;
    QImage image(QSize(int(full.width() * pixelsPerPoint), int(full.height() * pixelsPerPoint)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(printable.left() * pixelsPerPoint, printable.top() * pixelsPerPoint);
    painter.scale(pixelsPerPoint / 20.0, pixelsPerPoint / 20.0);
    {
        PainterCanvas canvas(painter);
        m_pages.paintPage(canvas, m_page);
    }
    painter.end();
    m_pageImage->setPixmap(QPixmap::fromImage(image));
    m_pageImage->resize(image.size());
}

void SpecificationPreview::savePdf()
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("PDFとして保存");
    request.presetPath = (m_docket.isEmpty() ? QStringLiteral("明細書") : m_docket) + QStringLiteral(".pdf");
    request.filters = {QStringLiteral("PDF (*.pdf)")};
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty())
        return;
    QString reason;
    if (!m_pages.write(path, m_docket.isEmpty() ? QStringLiteral("明細書") : m_docket, &reason))
        UiServices::messages().warn(QStringLiteral("「%1」にPDFを書き込めませんでした。\n%2").arg(path, reason));
}

void SpecificationPreview::print()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        UiServices::messages().warn(QStringLiteral("プリンタが設定されていないため印刷できません。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_docket);
    printer.setPageLayout(DocumentPages::pageLayout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!m_pages.paint(printer, &error))
        UiServices::messages().warn(QStringLiteral("印刷できませんでした。\n%1").arg(error));
}
