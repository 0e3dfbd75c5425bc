#include "data/RowOrder.h"

#include "data/JapaneseCollation.h"
#include "data/KeyCell.h"
#include "data/StoredValue.h"
#include "data/TextOrder.h"

#include <QCollatorSortKey>
#include <QStringList>

#include <algorithm>

namespace {

// A sort key's value, made once for each row.
struct KeyValue
{
    bool empty;
    bool number;
    double numeric;
    QString text; // also for numbers in a column of texts
    std::optional<QCollatorSortKey> collated;
};

// The rows' order by one key whose values are all numbers (or empty), or nothing when they are
// in it already. The numbers are sorted with their rows beside them, not reached through the
// rows' indexes, which for hundreds of thousands of rows costs a cache miss at every comparison.
std::optional<std::vector<qsizetype>> orderOfNumbers(const std::vector<KeyValue> &values, bool descending)
{
    struct Entry
    {
        double numeric;
        qsizetype row;
        bool filled;
    };
    std::vector<Entry> entries(values.size());
    for (size_t r = 0; r < values.size(); ++r)
        entries[r] = {values[r].numeric, qsizetype(r), !values[r].empty};
    const auto before = [descending](const Entry &a, const Entry &b) {
        const int c = a.filled != b.filled ? (a.filled ? 1 : -1) : (a.numeric < b.numeric ? -1 : (a.numeric > b.numeric ? 1 : 0));
        return descending ? c > 0 : c < 0;
    };
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(), before);
    std::vector<qsizetype> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}

int compareKey(const KeyValue &a, const KeyValue &b, bool asTheyAre)
{
    if (a.empty || b.empty)
        return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
    if (a.number && b.number)
        return a.numeric < b.numeric ? -1 : (a.numeric > b.numeric ? 1 : 0);
    if (a.collated && b.collated) {
        if (const int c = a.collated->compare(*b.collated))
            return c;
    }
    if (asTheyAre)
        return QStringView(a.text).compare(QStringView(b.text));
    return TextOrder::compare(a.text, b.text);
}

} // namespace

QVector<RowOrder::Key> RowOrder::parse(const QString &key, const std::function<int(const QString &)> &columnIndex)
{
    QVector<Key> keys;
    for (const QString &part : key.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const int column = columnIndex(words.first());
        if (column < 0)
            continue;
        const bool descending = words.size() > 1 && words[1].compare(QStringLiteral("Desc"), Qt::CaseInsensitive) == 0;
        keys.append({column, descending});
    }
    return keys;
}

std::optional<std::vector<qsizetype>> RowOrder::of(qsizetype n, const QVector<Values> &keys)
{
    // A column whose texts all order by their code points (dates, numbers, docket numbers)
    // compares them so, and without folding case where none of them holds a capital (dates, for
    // one); any other compares collation keys, made once per value.
    const qsizetype width = keys.size();
    std::vector<KeyValue> values(static_cast<size_t>(n * width));
    std::vector<bool> unfolded(static_cast<size_t>(width)); // by key: its texts compare as they are
    std::vector<bool> numbers(static_cast<size_t>(width)); // by key: every value is a number or empty
    for (qsizetype k = 0; k < width; ++k) {
        const Values &key = keys[k];
        bool byCodePoint = true;
        bool anyCapital = false;
        bool anyText = false;
        bool anyNumber = false;
        bool fixedForm = true;
        for (qsizetype r = 0; r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (key.fixedForm) {
                if (const std::optional<qint64> digits = key.fixedForm(r)) {
                    // Its text is made only if the column turns out to need it.
                    kv = {false, false, double(*digits), QString(), std::nullopt};
                    anyText = true;
                    continue;
                }
            }
            const QVariant v = key.value(r);
            kv.empty = StoredValue::isEmpty(v);
            kv.number = !kv.empty && StoredValue::isNumber(v);
            kv.numeric = kv.number ? v.toDouble() : 0;
            anyNumber = anyNumber || kv.number;
            if (!kv.empty && !kv.number) {
                kv.text = v.toString();
                anyText = true;
                if (fixedForm) {
                    const std::optional<qint64> digits = KeyCell::fixedFormDigits(kv.text);
                    fixedForm = digits.has_value();
                    kv.numeric = double(digits.value_or(0));
                }
                byCodePoint = byCodePoint && JapaneseCollation::ordersByCodePoint(kv.text);
                anyCapital = anyCapital
                             || (byCodePoint && std::any_of(kv.text.cbegin(), kv.text.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }));
            }
        }
        unfolded[size_t(k)] = byCodePoint && !anyCapital;
        numbers[size_t(k)] = !anyText || (fixedForm && !anyNumber);
        // Dates (and other texts of their form) compare as the numbers of their digits.
        if (anyText && numbers[size_t(k)]) {
            for (qsizetype r = 0; r < n; ++r) {
                KeyValue &kv = values[size_t(r * width + k)];
                kv.number = !kv.empty;
                kv.text = QString();
            }
            continue;
        }
        for (qsizetype r = 0; anyText && r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (!kv.empty && !kv.number && kv.text.isNull())
                kv.text = KeyCell::fixedFormText(qint64(kv.numeric)).value({}).toString();
        }
        // A number is compared with a text by its digits; a column of numbers alone needs none.
        for (qsizetype r = 0; anyText && r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (kv.number)
                kv.text = key.value(r).toString();
        }
        if (byCodePoint)
            continue;
        for (qsizetype r = 0; r < n; ++r) {
            KeyValue &kv = values[size_t(r * width + k)];
            if (!kv.empty)
                kv.collated = JapaneseCollation::sortKey(kv.text);
        }
    }
    if (width == 1 && numbers[0])
        return orderOfNumbers(values, keys[0].descending);
    const auto before = [&](qsizetype a, qsizetype b) {
        for (qsizetype k = 0; k < width; ++k) {
            const int c = compareKey(values[size_t(a * width + k)], values[size_t(b * width + k)], unfolded[size_t(k)]);
            if (c != 0)
                return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    };
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype r = 0; r < n; ++r)
        order[size_t(r)] = r;
    if (std::is_sorted(order.begin(), order.end(), before))
        return std::nullopt;
    std::stable_sort(order.begin(), order.end(), before);
    return order;
}
