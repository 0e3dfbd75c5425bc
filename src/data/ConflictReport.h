#pragma once

#include "data/RowSet.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a store met of another desk's changes, told after the row sets were set on the stored
// versions (RowSet::rebase): which cells both desks changed, with the other desk's value beside
// what was typed, which rows another desk deleted, and everything that still waits to be
// stored, for the user to read and to copy.
class ConflictReport
{
public:
    struct Part
    {
        QString what;        // the rows as the user names them: 出願, 中間処理, 年金
        const RowSet *rows;
        bool record = false; // the one row of the window's boxes, named by what alone
    };
    explicit ConflictReport(QList<Part> parts);

    // Some part met another desk's change.
    bool met() const;
    // A line for every cell that both desks changed, every row another desk deleted and every
    // row to be deleted that another desk changed.
    QStringList lines() const;
    // Every pending edit of every part, and what was typed into rows that another desk deleted.
    QString details() const;

    // "column: value" as a window shows the value.
    static QString cell(const QString &column, const QVariant &value);

private:
    QString rowName(const Part &part, const RowSet::RowConflict &conflict) const;

    QList<Part> m_parts;
};
