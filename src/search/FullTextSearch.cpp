#include "search/FullTextSearch.h"

#include "data/RowSet.h"
#include "records/Selection.h"

#include <charconv>
#include <iterator>
#include <limits>

namespace {

QString unreadableNote(int unreadable)
{
    if (unreadable == 0)
        return QString();
    return QStringLiteral("\n読み込めなかった明細書が%1件あり、それらは調べていません。").arg(unreadable);
}

} // namespace

FullTextSearch::Subject FullTextSearch::of(const RowSet *rows)
{
    Subject subject;
    if (!rows)
        return subject;
    const int id = rows->columnIndex(QStringLiteral("出願ID"));
    const int link = rows->columnIndex(QStringLiteral("リンク先"));
    // Two columns of every row, without reading the rest of the rows not yet shown.
    const QVariantList ids = rows->columnValues(id);
    const QVariantList links = rows->columnValues(link);
    subject.ids.reserve(rows->count());
    subject.links.reserve(rows->count());
    for (int row = 0; row < rows->count(); ++row) {
        subject.ids.append(ids[row].toInt());
        subject.links.append(links[row].toString());
    }
    return subject;
}

QString FullTextSearch::condition(const QList<int> &ids)
{
    // Written digit by digit into one text: a search of every application lists 32,767 numbers,
    // and a text of its own for each would cost more than the step's statement.
    QString text = QStringLiteral("出願ID In(");
    text.reserve(text.size() + ids.size() * 6 + 1);
    char digits[std::numeric_limits<int>::digits10 + 2];
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += u',';
        const auto written = std::to_chars(std::begin(digits), std::end(digits), ids[i]);
        text += QLatin1StringView(digits, written.ptr - digits);
    }
    return text + u')';
}

QString FullTextSearch::description(const QString &keyword)
{
    return QStringLiteral("明細書検索] '") + keyword + QStringLiteral("' ");
}

QString FullTextSearch::hitsMessage(const QString &keyword, int hits, int unreadable)
{
    return QStringLiteral("キーワード '") + keyword + QStringLiteral("' を含む明細書は") + QString::number(hits)
           + QStringLiteral("件ありました") + unreadableNote(unreadable);
}

QString FullTextSearch::noHitsMessage(const QString &keyword, int unreadable)
{
    return QStringLiteral("キーワード '") + keyword + QStringLiteral("' を含む明細書はありませんでした。") + unreadableNote(unreadable);
}

bool FullTextSearch::narrow(Selection &selection, const QList<int> &ids, const QString &keyword, QString *error)
{
    // A new step opens in number order.
    if (!selection.narrow(condition(ids), description(keyword), error))
        return false;
    return showFirst(selection, error);
}

bool FullTextSearch::showFirst(Selection &selection, QString *error)
{
    RowSet *rows = selection.rows();
    return !rows || rows->moveFirst(error);
}

void FullTextSearch::sortByNumber(Selection &selection)
{
    if (RowSet *rows = selection.rows())
        rows->sort(QStringLiteral("出願ID"));
}
