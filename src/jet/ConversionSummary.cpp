#include "jet/ConversionSummary.h"

#include <QDir>

qint64 ConversionSummary::rows() const
{
    qint64 all = 0;
    for (const Table &t : tables)
        all += t.rows;
    return all;
}

QString ConversionSummary::text() const
{
    return overview() + droppedTimeList();
}

QString ConversionSummary::overview() const
{
    QString out = QStringLiteral("「%1」を「%2」に変換しました（%3 表、%4 行、%5 秒）。\n")
                      .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to))
                      .arg(tables.size())
                      .arg(rows())
                      .arg(QString::number(double(elapsedMs) / 1000.0, 'f', 2));
    for (const Table &t : tables) {
        QString note;
        if (t.origin == Origin::Carried)
            note = QStringLiteral("（Harvelonにない表、そのまま移しました）");
        else if (t.origin == Origin::Created)
            note = QStringLiteral("（元のファイルになく、空で作りました）");
        out += QStringLiteral("  %1: %2 行%3\n").arg(t.name).arg(t.rows).arg(note);
    }
    if (!carriedColumns.isEmpty())
        out += QStringLiteral("Harvelonにない列をそのまま移しました: %1\n").arg(carriedColumns.join(QStringLiteral("、")));
    if (!createdColumns.isEmpty())
        out += QStringLiteral("元のファイルにない列を空で作りました: %1\n").arg(createdColumns.join(QStringLiteral("、")));
    if (droppedTimes.isEmpty())
        out += QStringLiteral("時刻を切り捨てた日付はありません。\n");
    else
        out += QStringLiteral("日付の列に入っていた時刻を切り捨てました（%1 件）:\n").arg(droppedTimes.size());
    return out;
}

QString ConversionSummary::droppedTimeList() const
{
    QString out;
    for (const DroppedTime &d : droppedTimes)
        out += QStringLiteral("  %1 %2 %3: %4\n").arg(d.table, d.row, d.column, d.value);
    return out;
}
