#include "common/gui/DateRefusal.h"

#include "common/Messages.h"
#include "common/UiServices.h"

#include <QLineEdit>
#include <QTabWidget>

void DateRefusal::refuse(QLineEdit *box)
{
    UiServices::messages().warn(QStringLiteral("日付形式入力が間違っています。"));
    box->clear();
    // A box on a tab behind another can take no focus: its tab comes forward first.
    for (QWidget *page = box; page && !page->isWindow(); page = page->parentWidget()) {
        QWidget *stack = page->parentWidget();
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    box->setFocus();
}
