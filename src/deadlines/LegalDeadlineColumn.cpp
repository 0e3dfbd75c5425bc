#include "deadlines/LegalDeadlineColumn.h"

#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/RowSetCsv.h"
#include "data/ValueText.h"
#include "law/LegalDeadline.h"

QDate LegalDeadlineColumn::ofStored(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    const auto date = JapaneseDate::parse(stored.toString());
    if (!date)
        return {};
    const LegalDeadline deadline(*date);
    return deadline.moved() ? deadline.legal() : QDate();
}

QDate LegalDeadlineColumn::ofRow(const RowSet &rows, int row, DeadlineKind kind)
{
    const int column = rows.columnIndex(DeadlineKindInfo::of(kind).dateColumn);
    return column < 0 ? QDate() : ofStored(rows.valueAt(row, column));
}

QString LegalDeadlineColumn::shown(const RowSet &rows, int row, DeadlineKind kind)
{
    const QDate legal = ofRow(rows, row, kind);
    return legal.isValid() ? JapaneseDate::converted(legal) : QString();
}

QString LegalDeadlineColumn::lineBelow(const QVariant &stored)
{
    const QDate legal = ofStored(stored);
    return legal.isValid() ? QStringLiteral("法定 ") + JapaneseDate::converted(legal) : QString();
}

QStringList LegalDeadlineColumn::columns(const RowSet &rows)
{
    return columns(rows.columns());
}

QStringList LegalDeadlineColumn::columns(const QStringList &listColumns)
{
    QStringList names = listColumns;
    names.append(name());
    return names;
}

QDate LegalDeadlineColumn::ofValues(const QStringList &listColumns, const QVector<QVariant> &values, DeadlineKind kind)
{
    const qsizetype column = listColumns.indexOf(DeadlineKindInfo::of(kind).dateColumn);
    return column < 0 ? QDate() : ofStored(values.value(column));
}

QStringList LegalDeadlineColumn::displayedRow(const QStringList &listColumns, const QVector<QVariant> &values, DeadlineKind kind)
{
    QStringList cells;
    for (qsizetype c = 0; c < listColumns.size(); ++c)
        cells.append(ValueText::display(listColumns.at(c), values.value(c)));
    const QDate legal = ofValues(listColumns, values, kind);
    cells.append(legal.isValid() ? JapaneseDate::converted(legal) : QString());
    return cells;
}

QStringList LegalDeadlineColumn::displayedRow(const RowSet &rows, int row, DeadlineKind kind)
{
    return RowSetCsv::displayedRow(rows, row) << shown(rows, row, kind);
}

std::optional<QByteArray> LegalDeadlineColumn::csv(const RowSet &rows, DeadlineKind kind, QString *error)
{
    return RowSetCsv::of(rows, columns(rows), [&](int row) { return displayedRow(rows, row, kind); }, error);
}
