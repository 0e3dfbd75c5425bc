#include "records/JoinedQuery.h"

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

QString JoinedQuery::keysStatement(const QString &stepStatement)
{
    const QString from = fromOn(stepStatement);
    if (from.isEmpty())
        return QString();
    QStringList listed{QStringLiteral("出願ID")};
    if (stepStatement.startsWith(annuitySelectList()))
        listed += annuityColumns();
    return QStringLiteral("select distinct ") + listed.join(QStringLiteral(", ")) + from;
}

QString JoinedQuery::fromOn(const QString &stepStatement)
{
    const qsizetype from = stepStatement.indexOf(fromClause());
    return from < 0 ? QString() : stepStatement.mid(from);
}

QString JoinedQuery::allApplications()
{
    return QStringLiteral("select * FROM 出願管理");
}
