#include "common/gui/WidgetMessages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace {

// A label wraps at spaces and between Japanese characters, never inside a run of Latin letters
// or digits (a long search word, a path): such a run gets places where it may break.
QString breakable(const QString &text)
{
    const int longestRun = 40;
    QString out;
    out.reserve(text.size() + text.size() / longestRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c.unicode() >= 0x3000 ? 0 : run + 1;
        if (run > longestRun) {
            out.append(QChar(0x200B)); // zero-width space
            run = 1;
        }
        out.append(c);
    }
    return out;
}

} // namespace

std::unique_ptr<QMessageBox> WidgetMessages::box(const Message &message)
{
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setText(breakable(message.text));
    box->setWindowTitle(message.title);
    // The toolkit's detailed text is a read-only box whose text can be selected and copied.
    if (!message.details.isEmpty())
        box->setDetailedText(message.details);
    switch (message.icon) {
    case Icon::None:
        box->setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    }
    if (message.buttons == Buttons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(message.defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // A box sizes itself to its text and buttons: a short text would leave too little of the
    // title bar for the title beside the window buttons. A spacer in its grid holds it wider.
    const int titleBar = box->fontMetrics().horizontalAdvance(message.title)
                         + 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(titleBar, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

Messages::Answer WidgetMessages::show(const Message &message)
{
    const std::unique_ptr<QMessageBox> shown = box(message);
    const int result = shown->exec();
    if (message.buttons == Buttons::YesNo)
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}
