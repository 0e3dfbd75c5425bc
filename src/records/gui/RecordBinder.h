#pragma once

#include "common/DateCheck.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class RowSet;

// Binds record boxes (line edits and plain-text edits named after their column by
// NamedControls::boxName) to the current row of a row set: a box shows its column of the
// current row and writes what is typed into it.
class RecordBinder : public QObject
{
    Q_OBJECT

public:
    explicit RecordBinder(QObject *parent = nullptr);

    void setBoxes(const QList<QWidget *> &boxes);
    const QList<QWidget *> &boxes() const { return m_boxes; }
    QWidget *box(const QString &column) const;

    // Binds every box to rows (recordset_setting); null unbinds and leaves the boxes empty.
    void bind(RowSet *rows);
    RowSet *rows() const;
    // Shows the current row's values again.
    void refresh();
    void setLocked(bool locked);

    static QString textOf(const QWidget *box);
    // What is typed into every box, in the boxes' order, by column.
    QList<DateCheck::Box> typed() const;
    // Tells that the date typed into column's box is none, empties the box and takes the user
    // there.
    void refuseDate(const QString &column);
    // Sets a box's text as if typed: the value goes into the current row.
    void setText(QWidget *box, const QString &text);

private:
    void write(QWidget *box);
    void show(QWidget *box, const QString &text);

    QList<QWidget *> m_boxes;
    QPointer<RowSet> m_rows;
    bool m_showing = false;
};
