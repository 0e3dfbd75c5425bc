#include "records/gui/RecordBinder.h"

#include "common/gui/DateRefusal.h"
#include "common/gui/NamedControls.h"
#include "data/RowSet.h"
#include "data/ValueText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

RecordBinder::RecordBinder(QObject *parent)
    : QObject(parent)
{
}

void RecordBinder::setBoxes(const QList<QWidget *> &boxes)
{
    m_boxes = boxes;
    for (QWidget *box : m_boxes) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            connect(line, &QLineEdit::textChanged, this, [this, box] { write(box); });
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            connect(plain, &QPlainTextEdit::textChanged, this, [this, box] { write(box); });
    }
}

QWidget *RecordBinder::box(const QString &column) const
{
    for (QWidget *b : m_boxes) {
        if (NamedControls::columnOf(b) == column)
            return b;
    }
    return nullptr;
}

QString RecordBinder::textOf(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    return QString();
}

QList<DateCheck::Box> RecordBinder::typed() const
{
    QList<DateCheck::Box> typed;
    for (const QWidget *b : m_boxes)
        typed.append({NamedControls::columnOf(b), textOf(b)});
    return typed;
}

void RecordBinder::refuseDate(const QString &column)
{
    // Dates are typed into single-line boxes.
    DateRefusal::refuse(qobject_cast<QLineEdit *>(box(column)));
}

void RecordBinder::bind(RowSet *rows)
{
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = rows;
    if (m_rows) {
        connect(m_rows, &RowSet::currentChanged, this, &RecordBinder::refresh);
        connect(m_rows, &RowSet::valueChanged, this, [this](int row, int column) {
            if (m_rows && row == m_rows->position()) {
                if (QWidget *b = box(m_rows->columns().value(column)); b && !m_showing)
                    show(b, ValueText::display(NamedControls::columnOf(b), m_rows->valueAt(row, column)));
            }
        });
    }
    refresh();
}

void RecordBinder::refresh()
{
    for (QWidget *b : m_boxes) {
        const QString column = NamedControls::columnOf(b);
        show(b, m_rows ? ValueText::display(column, m_rows->value(column)) : QString());
    }
}

void RecordBinder::show(QWidget *box, const QString &text)
{
    if (textOf(box) == text)
        return;
    m_showing = true;
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        line->setCursorPosition(0);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        plain->setPlainText(text);
    }
    m_showing = false;
}

void RecordBinder::write(QWidget *box)
{
    if (m_showing || !m_rows || !m_rows->hasCurrent())
        return;
    const QString column = NamedControls::columnOf(box);
    const QString text = textOf(box);
    if (ValueText::display(column, m_rows->value(column)) == text)
        return;
    m_showing = true; // the row's change signal must not rewrite the box being typed in
    m_rows->setValue(column, text);
    m_showing = false;
}

void RecordBinder::setText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(text);
}

void RecordBinder::setLocked(bool locked)
{
    for (QWidget *b : m_boxes) {
        if (auto *line = qobject_cast<QLineEdit *>(b))
            line->setReadOnly(locked);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(b))
            plain->setReadOnly(locked);
    }
}

RowSet *RecordBinder::rows() const
{
    return m_rows;
}
