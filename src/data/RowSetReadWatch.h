#pragma once

#include "data/RowSet.h"

// A writer's watch over the rows it reads (a CSV file, a calendar, a report's pages): it stops
// at the first row that cannot be read, rather than write it empty, and tells the failure once
// itself. While the watch lives, the set does not signal its failures to read (readFailed).
class RowSetReadWatch
{
public:
    explicit RowSetReadWatch(const RowSet &rows)
        : m_rows(rows)
        , m_failures(rows.readFailures())
        , m_signalled(rows.readFailuresSignalled())
    {
        rows.setReadFailuresSignalled(false);
    }
    ~RowSetReadWatch() { m_rows.setReadFailuresSignalled(m_signalled); }
    RowSetReadWatch(const RowSetReadWatch &) = delete;
    RowSetReadWatch &operator=(const RowSetReadWatch &) = delete;

    // Whether a read failed since the watch began, and why.
    bool failed() const { return m_rows.readFailures() != m_failures; }
    QString error() const { return m_rows.readError(); }

private:
    const RowSet &m_rows;
    int m_failures;
    bool m_signalled;
};
