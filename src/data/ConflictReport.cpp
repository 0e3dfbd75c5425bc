#include "data/ConflictReport.h"

#include "data/RowSet.h"
#include "data/ValueText.h"

#include <algorithm>

ConflictReport::ConflictReport(QList<Part> parts)
    : m_parts(std::move(parts))
{
}

bool ConflictReport::met() const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [](const Part &part) { return part.rows && !part.rows->rebased().isEmpty(); });
}

QString ConflictReport::cell(const QString &column, const QVariant &value)
{
    return QStringLiteral("%1: %2").arg(column, ValueText::display(column, value));
}

QString ConflictReport::rowName(const Part &part, const RowSet::RowConflict &conflict) const
{
    if (part.record)
        return part.what;
    // A row of a list is named by its first cell as the database holds it (what the other desk
    // sees), or as typed where the row is gone.
    if (part.rows->columns().isEmpty())
        return QStringLiteral("%1の行").arg(part.what);
    const QString column = part.rows->columns().first();
    QVariant first;
    const auto typed = std::find_if(conflict.typed.begin(), conflict.typed.end(), [&](const RowSet::Cell &cell) { return cell.column == column; });
    if (typed != conflict.typed.end())
        first = conflict.deleted ? typed->typed : typed->theirs;
    else if (const int row = part.rows->rowOfIdentity(conflict.identity); row >= 0)
        first = part.rows->valueAt(row, 0);
    const QString shown = ValueText::display(column, first);
    return shown.isEmpty() ? QStringLiteral("%1の行").arg(part.what) : QStringLiteral("%1の行「%2」").arg(part.what, shown);
}

QStringList ConflictReport::lines() const
{
    QStringList lines;
    for (const Part &part : m_parts) {
        if (!part.rows)
            continue;
        for (const RowSet::RowConflict &conflict : part.rows->rebased()) {
            const QString name = rowName(part, conflict);
            if (conflict.deleted) {
                lines.append(QStringLiteral("%1は他の端末で削除されています。").arg(name));
                continue;
            }
            if (conflict.removing) {
                lines.append(QStringLiteral("削除する%1は他の端末で変更されています。").arg(name));
                continue;
            }
            for (const RowSet::Cell &both : conflict.cells)
                lines.append(QStringLiteral("%1の%2: 他の端末「%3」、入力「%4」")
                                 .arg(name, both.column, ValueText::display(both.column, both.theirs),
                                      ValueText::display(both.column, both.typed)));
        }
    }
    return lines;
}

QString ConflictReport::details() const
{
    QStringList lines;
    for (const Part &part : m_parts) {
        if (!part.rows)
            continue;
        for (const RowSet::PendingRow &pending : part.rows->pendingRows()) {
            if (pending.cells.isEmpty())
                continue;
            QString heading = part.what;
            if (!part.record || pending.kind != RowSet::PendingRow::Kind::Changed)
                heading += pending.kind == RowSet::PendingRow::Kind::New       ? QStringLiteral("（追加）")
                           : pending.kind == RowSet::PendingRow::Kind::Deleted ? QStringLiteral("（削除）")
                                                                               : QStringLiteral("（変更）");
            lines.append(heading + u':');
            for (const auto &[column, value] : pending.cells)
                lines.append(QStringLiteral("  ") + cell(column, value));
        }
        for (const RowSet::RowConflict &conflict : part.rows->rebased()) {
            if (!conflict.deleted || conflict.typed.isEmpty())
                continue;
            lines.append(QStringLiteral("%1（他の端末で削除された行に入力した内容）:").arg(part.what));
            for (const RowSet::Cell &typed : conflict.typed)
                lines.append(QStringLiteral("  ") + cell(typed.column, typed.typed));
        }
    }
    return lines.join(u'\n');
}
