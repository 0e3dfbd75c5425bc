#include "pdf/gui/DocumentPrint.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "pdf/PagedDocument.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

void DocumentPrint::run(const PagedDocument &document, const QString &name, QWidget *window)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        UiServices::messages().warn(QStringLiteral("プリンタが設定されていないため印刷できません。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    printer.setPageLayout(document.pageLayout());
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!document.paint(printer, &error, [&printer] { printer.abort(); }))
        UiServices::messages().warn(QStringLiteral("印刷できませんでした。\n%1").arg(error));
}
