#include "search/gui/SpecificationPreview.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "common/gui/PagePreviewControls.h"
#include "common/gui/WindowFit.h"
#include "pdf/PainterCanvas.h"
#include "pdf/gui/DocumentPrint.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>

SpecificationPreview::SpecificationPreview(const QTextDocument &document, QString docket, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_pages(document)
    , m_docket(std::move(docket))
    , m_controls(this, QStringLiteral("savePdf"), QStringLiteral("PDFとして保存(&S)"))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_controls.previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_controls.next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_controls.zoom, &QComboBox::currentIndexChanged, this, &SpecificationPreview::paintShownPage);
    connect(m_controls.print, &QPushButton::clicked, this, &SpecificationPreview::print);
    connect(m_controls.pdf, &QPushButton::clicked, this, &SpecificationPreview::savePdf);
    connect(m_controls.close, &QPushButton::clicked, this, &QWidget::close);

    WindowFit::open(this, QSize(820, 900));
    showPage(0);
}

void SpecificationPreview::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    m_controls.previous->setEnabled(m_page > 0);
    m_controls.next->setEnabled(m_page + 1 < pageCount());
    m_controls.pageNumber->setText(QStringLiteral("%1 / %2 頁").arg(m_page + 1).arg(pageCount()));
    paintShownPage();
}

void SpecificationPreview::paintShownPage()
{
    m_controls.showPage(m_pages.pageLayout(), [this](QPainter &painter) {
        PainterCanvas canvas(painter);
        m_pages.paintPage(canvas, m_page);
    });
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
    DocumentPrint::run(m_pages, m_docket, this);
}
