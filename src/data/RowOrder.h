#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The order of a row set's rows by sort keys, worked out from the keys' values alone, without a
// database: nulls and empty texts first in ascending order, numbers by value, texts in Japanese
// order (JapaneseCollation: apple before Banana, 及び before 並びに), equal keys in the order they
// had.
class RowOrder
{
public:
    struct Key
    {
        int column = -1;
        bool descending = false;
    };
    // "column", "column Asc" or "column Desc", several joined by commas; a column that
    // columnIndex does not know (below 0) is left out.
    static QVector<Key> parse(const QString &key, const std::function<int(const QString &)> &columnIndex);

    // One key's values, row by row.
    struct Values
    {
        bool descending = false;
        // The digits of a text of the form of dates that a row not yet read holds in its key cell
        // (KeyCell::FixedFormText), so that its text is made only if the key turns out to need it;
        // none for a row whose value is to be asked for. May be empty.
        std::function<std::optional<qint64>(qsizetype row)> fixedForm;
        std::function<QVariant(qsizetype row)> value;
    };
    // Where each row goes: the row that comes i-th is at i; nothing when the rows are in the
    // order already. Every value is examined once, not at each of the n log n comparisons.
    static std::optional<std::vector<qsizetype>> of(qsizetype rows, const QVector<Values> &keys);

    // Puts the items in the order, each moved once along the cycles of the order: a second list
    // of hundreds of thousands of rows would cost its memory anew.
    template<typename Item>
    static void apply(Item *items, const std::vector<qsizetype> &order)
    {
        const qsizetype n = qsizetype(order.size());
        std::vector<bool> placed(order.size());
        for (qsizetype first = 0; first < n; ++first) {
            if (placed[size_t(first)])
                continue;
            Item held = std::move(items[first]);
            for (qsizetype at = first;;) {
                placed[size_t(at)] = true;
                const qsizetype from = order[size_t(at)];
                if (from == first) {
                    items[at] = std::move(held);
                    break;
                }
                items[at] = std::move(items[from]);
                at = from;
            }
        }
    }
};
