#include "search/FullTextSearch.h"

#include "data/RowSet.h"
#include "records/Selection.h"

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
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const int id : ids)
        numbers.append(QString::number(id));
    return QStringLiteral("出願ID In(") + numbers.join(u',') + u')';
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
