#include "records/JoinedQuery.h"

#include "data/Schema.h"

#include <algorithm>

QString JoinedQuery::selectList()
{
    return QStringLiteral("select ")
           + QStringLiteral("distinct(出願ID), ord.整理番号, 受任番号, 受任日, 四法, 分類, 特許出願人, 発明者, 発明の名称, 国際分類, 優先日, 先の出願番号,")
           + QStringLiteral(" 出願日, 出願番号, 公開日, 公開番号, 客先整理番号, 客先包袋番号, 審査請求日, 審査請求期限日,")
           + QStringLiteral(" 登録日, 登録番号, 最終処分日, 最終処分内容, リンク先, 備考, ord.請求項数, 権利存続期間満了日");
}

QString JoinedQuery::fromClause()
{
    return QStringLiteral(" FROM (出願管理 Ord LEFT OUTER JOIN 中間処理管理 odd ON Ord.整理番号 = odd.整理番号)"
                          " LEFT OUTER JOIN 年金管理 Prd ON Ord.整理番号 = Prd.整理番号");
}

QStringList JoinedQuery::annuityColumns()
{
    return {QStringLiteral("納付期限日"), QStringLiteral("納付日"), QStringLiteral("納付年分")};
}

QString JoinedQuery::annuitySelectList()
{
    return selectList() + QStringLiteral(", ") + annuityColumns().join(QStringLiteral(", "));
}

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether text names one of the words anywhere, as a whole word in any case: inside a quoted
// text too, where a word taken for a column costs only the joins that it keeps. The text is read
// once, word by word: the hits of a full-text search make it a list of tens of thousands of
// numbers.
bool namesAnyWord(const QString &text, const QStringList &words)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (!isNameCharacter(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        const QStringView found = QStringView(text).mid(start, at - start);
        // Letters are compared one for one, so that only a word of the same length can match.
        if (std::any_of(words.cbegin(), words.cend(), [&](const QString &word) {
                return word.size() == found.size() && found.compare(word, Qt::CaseInsensitive) == 0;
            }))
            return true;
    }
    return false;
}

// Whether conditions may refer to a joined table: by its name, its alias in the FROM clause,
// or a column that only it holds.
bool mayNameTable(const QString &conditions, const QString &table, const QString &alias)
{
    QStringList words{alias, table};
    for (const Schema::Column &column : Schema::table(table)->columns) {
        if (!Schema::column(Schema::applications, column.name))
            words.append(column.name);
    }
    return namesAnyWord(conditions, words);
}

bool mayNameJoinedTables(const QString &conditions)
{
    return mayNameTable(conditions, Schema::intermediate, QStringLiteral("odd"))
           || mayNameTable(conditions, Schema::annuities, QStringLiteral("Prd"));
}

} // namespace

QString JoinedQuery::keysStatement(const QString &stepStatement)
{
    const QString from = fromOn(stepStatement);
    if (from.isEmpty())
        return QString();
    const bool annuity = stepStatement.startsWith(annuitySelectList());
    const QString conditions = from.mid(fromClause().size());
    // Joined rows that no condition looks at only repeat an application, which DISTINCT then
    // removes: without them each application is a row once, and a server is spared hashing
    // every docket number of three tables.
    if (!annuity && !mayNameJoinedTables(conditions))
        return QStringLiteral("select 出願ID FROM 出願管理 Ord") + conditions;
    QStringList listed{QStringLiteral("出願ID")};
    if (annuity)
        listed += annuityColumns();
    return QStringLiteral("select distinct ") + listed.join(QStringLiteral(", ")) + from;
}

QString JoinedQuery::fromOn(const QString &stepStatement)
{
    const qsizetype from = stepStatement.indexOf(fromClause());
    return from < 0 ? QString() : stepStatement.mid(from);
}

QString JoinedQuery::withoutUnusedJoins(const QString &tail, bool intermediate, bool annuities)
{
    if (!tail.startsWith(fromClause()))
        return tail;
    const QString conditions = tail.mid(fromClause().size());
    QString from = QStringLiteral(" FROM 出願管理 Ord");
    if (intermediate || mayNameTable(conditions, Schema::intermediate, QStringLiteral("odd")))
        from += QStringLiteral(" LEFT OUTER JOIN 中間処理管理 odd ON Ord.整理番号 = odd.整理番号");
    if (annuities || mayNameTable(conditions, Schema::annuities, QStringLiteral("Prd")))
        from += QStringLiteral(" LEFT OUTER JOIN 年金管理 Prd ON Ord.整理番号 = Prd.整理番号");
    return from + conditions;
}

QString JoinedQuery::allApplications()
{
    return QStringLiteral("select * FROM 出願管理");
}
