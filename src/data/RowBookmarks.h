#pragma once

#include "data/RowSetRow.h"

// A row's bookmark is its serial, given once at the row's making and never again, so that a
// bookmark finds its row wherever a sort, a deletion or a cancel has moved it.
class RowBookmarks
{
public:
    using Bookmark = RowSetRow::Bookmark;

    Bookmark next() { return m_next++; }
    // Where the row of bookmark is; -1 when none has it (0 is no row's).
    static int rowOf(const QVector<RowSetRow> &rows, Bookmark bookmark)
    {
        for (int i = 0; bookmark && i < rows.size(); ++i) {
            if (rows[i].serial == bookmark)
                return i;
        }
        return -1;
    }

private:
    Bookmark m_next = 1;
};
