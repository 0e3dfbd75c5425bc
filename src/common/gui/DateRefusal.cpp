#include "common/gui/DateRefusal.h"

#include "common/Messages.h"
#include "common/UiServices.h"

#include <QLineEdit>

void DateRefusal::refuse(QLineEdit *box)
{
    UiServices::messages().warn(QStringLiteral("日付形式入力が間違っています。"));
    box->clear();
    box->setFocus();
}
