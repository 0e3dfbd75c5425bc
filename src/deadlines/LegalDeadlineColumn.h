#pragma once

#include "deadlines/DeadlineKind.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class RowSet;

// 法定期限日 beside a deadline list: the legal deadline of a stored deadline that falls on a day
// the patent office is closed, which is the next open day. The lists' statements read the
// stored deadlines; this column is worked out from the rows once they are read.
class LegalDeadlineColumn
{
public:
    static QString name() { return QStringLiteral("法定期限日"); }

    // The legal deadline of a stored deadline on a closed day; no date on an open day or for a
    // value that is no date.
    static QDate ofStored(const QVariant &stored);
    // Of row r of a kind's list.
    static QDate ofRow(const RowSet &rows, int row, DeadlineKind kind);
    // The cell as the lists show dates (yyyy/mm/dd); empty on an open day.
    static QString shown(const RowSet &rows, int row, DeadlineKind kind);
    // The line a printed cell shows under a stored deadline on a closed day, e.g.
    // 「法定 2024/03/11」; empty on an open day.
    static QString lineBelow(const QVariant &stored);

    // A kind's list as the grids show it, with this column last: names, then cells.
    static QStringList columns(const RowSet &rows);
    static QStringList displayedRow(const RowSet &rows, int row, DeadlineKind kind);
    // The same of a list read row by row: its columns, and one row's values.
    static QStringList columns(const QStringList &listColumns);
    static QStringList displayedRow(const QStringList &listColumns, const QVector<QVariant> &values, DeadlineKind kind);
    static QDate ofValues(const QStringList &listColumns, const QVector<QVariant> &values, DeadlineKind kind);
    // The list as a CSV file, names first; none, with the reason, when a row cannot be read.
    static std::optional<QByteArray> csv(const RowSet &rows, DeadlineKind kind, QString *error);
};
