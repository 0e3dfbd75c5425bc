#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a conversion of an Access register did, to be printed by the command line and shown by
// the window: each table with its rows and where it came from, the columns carried along or
// made empty, every date whose time of day was dropped, and how long it took.
struct ConversionSummary
{
    enum class Origin {
        Converted, // a table of the register, converted
        Carried,   // a table the register does not know, carried along unchanged
        Created,   // a table of the register the old file lacked, made empty
    };
    struct Table
    {
        QString name;
        qint64 rows = 0;
        Origin origin = Origin::Converted;
    };
    struct DroppedTime
    {
        QString table;
        QString row;    // the row's key as its table names it (出願ID 5), or its place in the file
        QString column;
        QString value;  // as the old file held it, yyyy-MM-ddTHH:mm:ss
    };

    QString from;
    QString to;
    QList<Table> tables;
    QStringList carriedColumns; // 表.列
    QStringList createdColumns; // 表.列
    QList<DroppedTime> droppedTimes;
    qint64 elapsedMs = 0;

    qint64 rows() const;
    // The summary in Japanese, one fact a line: the overview, then every time of day dropped.
    QString text() const;
    // Tables, rows, what was carried along or made, and how many times of day were dropped.
    QString overview() const;
    // Every time of day dropped, a line each ("表 行 列: 値"); empty when none was.
    QString droppedTimeList() const;
};
