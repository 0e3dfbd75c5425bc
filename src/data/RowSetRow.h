#pragma once

#include <QVariant>
#include <QVector>

// One row of a row set: its values once read, its identity and version, the serial that
// bookmarks it, and where its key cells are.
struct RowSetRow
{
    using Bookmark = quint64;
    enum class State : quint8 { Clean, Modified, New };
    enum class Reading : quint8 { Unread, Read, Gone, Failed };
    QVector<QVariant> values; // empty while unread
    qint64 identity = 0;
    qint64 version = 0;
    Bookmark serial = 0;
    int keyRow = -1; // where its values of the key columns, read with the keys, are among the key cells
    State state = State::Clean;
    Reading reading = Reading::Read;
};

// Rows hold only implicitly shared lists and numbers: a growing list of hundreds of thousands
// of them moves its memory whole instead of each row one by one.
Q_DECLARE_TYPEINFO(RowSetRow, Q_RELOCATABLE_TYPE);
