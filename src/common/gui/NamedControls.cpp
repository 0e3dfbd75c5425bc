#include "common/gui/NamedControls.h"

#include "common/Twips.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString kBoxPrefix = QStringLiteral("txt");

} // namespace

QString NamedControls::boxName(const QString &column)
{
    return kBoxPrefix + column;
}

QString NamedControls::columnOf(const QWidget *box)
{
    const QString name = box->objectName();
    return name.startsWith(kBoxPrefix) ? name.mid(kBoxPrefix.size()) : QString();
}

QPushButton *NamedControls::button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *NamedControls::box(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    refuseDroppedText(e);
    return e;
}

QPlainTextEdit *NamedControls::multiLineBox(const QString &name, int heightTwips, int lines)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(name);
    e->setTabChangesFocus(true);
    refuseDroppedText(e);
    holdLines(e, heightTwips, lines);
    return e;
}

QComboBox *NamedControls::editableList(const QString &name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // The list offers usual values; what is typed is meant as typed.
    c->setCompleter(nullptr);
    refuseDroppedText(c);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

void NamedControls::refuseDroppedText(QWidget *control)
{
    control->setAcceptDrops(false);
    for (QLineEdit *inner : control->findChildren<QLineEdit *>())
        inner->setAcceptDrops(false);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        area->viewport()->setAcceptDrops(false);
}

bool NamedControls::boxAt(const QWidget *window, const QPoint &point)
{
    for (const QWidget *w = window->childAt(point); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QAbstractItemView *>(w))
            return true;
    }
    return false;
}

void NamedControls::holdLines(QAbstractScrollArea *box, int heightTwips, int lines)
{
    qreal documentMargin = 0;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        documentMargin = plain->document()->documentMargin();
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        documentMargin = rich->document()->documentMargin();
    const int linesHeight = lines * box->fontMetrics().lineSpacing() + 2 * qCeil(documentMargin) + 2 * box->frameWidth();
    box->setFixedHeight(qMax(twips(heightTwips), linesHeight));
}

void NamedControls::reserveWidth(QLabel *label, const QStringList &texts)
{
    const QString shown = label->text();
    int widest = 0;
    for (const QString &text : texts) {
        label->setText(text);
        widest = qMax(widest, label->sizeHint().width());
    }
    label->setText(shown);
    label->setMinimumWidth(widest);
}

QCalendarWidget *NamedControls::calendar(const QString &name)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(name);
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    return calendar;
}
