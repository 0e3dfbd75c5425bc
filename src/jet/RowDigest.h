#pragma once

#include <QByteArray>
#include <QVariant>

// A checksum over the rows of a table that does not depend on their order: the BLAKE2b of each
// row (every value marked null or given with its length, so that no two different rows give
// one text) added up in four 64-bit lanes, with the count of rows. What a conversion writes is
// summed as it goes, in the order the old file yields its rows; what the new register holds
// is summed again as it reads back, in its own order. Equal digests mean the same rows, each as
// many times (two identical rows are two, not none as they would be with XOR).
class RowDigest
{
public:
    // Adds one row. values: as written or as read back; they are compared through their text
    // (canonical), so that an engine's own type for a value (a server's date, a file's text)
    // sums as the same.
    void add(const QVariantList &values);
    qint64 rows() const { return m_rows; }
    bool sameRowsAs(const RowDigest &other) const;

    // The text a value is summed by: dates ISO (with the time where one is kept), Yes/No as 0
    // or 1, numbers in decimal (17 digits for a double), bytes in hex, texts as they stand.
    static QString canonical(const QVariant &value);

private:
    quint64 m_lanes[4] = {0, 0, 0, 0};
    qint64 m_rows = 0;
};
