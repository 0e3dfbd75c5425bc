#pragma once

#include <QString>

// An entry of the field box of the field search and the sort: a column of 出願管理, or a
// column of 中間処理管理 or 年金管理 written with the prefix "中間：" or "年金：" (the report
// wizard writes the colon in ASCII). The same rules serve a text typed into the field box.
class FieldEntry
{
public:
    // The column the entry names: the entry without its 中間 or 年金 prefix and colon.
    static QString column(const QString &entry);
    // The column as the joined statements write it. 整理番号 and 請求項数, which more than one
    // joined table has, stand for the application's and are written ord.整理番号, ord.請求項数.
    static QString statementColumn(const QString &entry);
    // Every entry whose name ends in 日 is searched by a range of dates.
    static bool isDate(const QString &entry);
    // Whether the entry's column is a column of one of the joined tables. Only such a column
    // enters a statement: a typed text that names none is never written into one.
    static bool namesJoinedColumn(const QString &entry);
};
