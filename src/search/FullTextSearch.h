#pragma once

#include "search/FullTextWalk.h"

#include <QList>
#include <QString>
#include <QStringList>

class RowSet;
class Selection;

// The full-text search over the current selection: what the walk goes through, the result
// message, and the narrowing step made of the applications found.
class FullTextSearch
{
public:
    // The applications of a selection in its order: their 出願ID and linked document.
    struct Subject
    {
        QList<int> ids;
        QStringList links;
    };
    static Subject of(const RowSet *rows);

    // The step's condition: 出願ID In(3,17,42).
    static QString condition(const QList<int> &ids);
    // The step's description in the condition text: 明細書検索] '半導体' (the history puts the
    // opening bracket before it).
    static QString description(const QString &keyword);

    // The result message: the number of documents found, and how many linked documents could
    // not be read, when there were any.
    static QString hitsMessage(const QString &keyword, int hits, int unreadable);
    static QString noHitsMessage(const QString &keyword, int unreadable);
    static QString messageTitle() { return QStringLiteral("検索結果"); }
    // The refusal of an empty keyword, which would match every document.
    static QString emptyKeywordMessage() { return QStringLiteral("検索文字列を入力してください。"); }

    // Records and opens the step of the applications found, sorted by 出願ID with the first
    // of them current. A step that does not open leaves the selection and its history as they
    // were, and says why.
    static bool narrow(Selection &selection, const QList<int> &ids, const QString &keyword, QString *error);
    // A search without hits leaves the selection as it is, shown from its first application.
    static bool showFirst(Selection &selection, QString *error);
    // An interrupted walk leaves the selection in number order.
    static void sortByNumber(Selection &selection);
};
