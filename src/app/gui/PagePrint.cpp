#include "app/gui/PagePrint.h"

#include "common/Messages.h"
#include "common/UiServices.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

void PagePrint::print(QWidget &window)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        UiServices::messages().warn(QStringLiteral("プリンタが設定されていないため印刷できません。"));
        return;
    }
    QPrinter printer(printerInfo);
    const QPixmap image = window.grab();
    QPainter painter;
    if (!painter.begin(&printer)) {
        UiServices::messages().warn(QStringLiteral("プリンタ「%1」に印刷できませんでした。").arg(printerInfo.printerName()));
        return;
    }
    // The window image fills the page width, keeping its proportions.
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    painter.end();
}
