#include "common/gui/PagePreviewControls.h"

#include "common/gui/NamedControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const int kZoomPercents[] = {50, 75, 100, 150, 200};
const int kZoomAtFirst = 2;

} // namespace

PagePreviewControls::PagePreviewControls(QWidget *window, const QString &pdfName, const QString &pdfCaption)
{
    auto *layout = new QVBoxLayout(window);
    auto *bar = new QHBoxLayout;
    previous = NamedControls::button(QStringLiteral("cmdPreviousPage"), QStringLiteral("< 前の頁"));
    next = NamedControls::button(QStringLiteral("cmdNextPage"), QStringLiteral("次の頁 >"));
    pageNumber = new QLabel;
    pageNumber->setObjectName(QStringLiteral("lblPage"));
    zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("cboZoom"));
    for (int percent : kZoomPercents)
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoom->setCurrentIndex(kZoomAtFirst);
    print = NamedControls::button(QStringLiteral("cmdPrint"), QStringLiteral("印刷(&P)..."));
    pdf = NamedControls::button(pdfName, pdfCaption);
    close = NamedControls::button(QStringLiteral("cmdClose"), QStringLiteral("閉じる(&C)"));
    for (QWidget *w : std::initializer_list<QWidget *>{previous, pageNumber, next, zoom})
        bar->addWidget(w);
    bar->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{print, pdf, close})
        bar->addWidget(w);
    layout->addLayout(bar);

    pageImage = new QLabel;
    pageImage->setObjectName(QStringLiteral("lblPageImage"));
    auto *scroll = new QScrollArea;
    scroll->setWidget(pageImage);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll, 1);
}

void PagePreviewControls::showPage(const QPageLayout &page, const std::function<void(QPainter &)> &paint)
{
    const double zoomed = zoom->currentData().toInt() / 100.0;
    const QRectF full = page.fullRect(QPageLayout::Point);
    const QRectF printable = page.paintRect(QPageLayout::Point);
    // At 100 % a point is 96/72 pixels, as the page would measure on the screen.
    const double pixelsPerPoint = zoomed * 96.0 / 72.0;
    QImage image(QSize(int(full.width() * pixelsPerPoint), int(full.height() * pixelsPerPoint)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A specification's drawings are scaled with the zoom.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(printable.left() * pixelsPerPoint, printable.top() * pixelsPerPoint);
    painter.scale(pixelsPerPoint / 20.0, pixelsPerPoint / 20.0);
    paint(painter);
    painter.end();
    pageImage->setPixmap(QPixmap::fromImage(image));
    pageImage->resize(image.size());
}
