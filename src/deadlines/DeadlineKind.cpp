#include "deadlines/DeadlineKind.h"

namespace {

DeadlineKindInfo make(const QString &dateColumn, const QString &doneColumn, const QString &identity,
                      const QString &listList, const QString &title, const QString &doneCaption,
                      const QString &openCaption)
{
    return {dateColumn,
            doneColumn,
            identity,
            listList,
            QStringLiteral(" AND IsNull(%1) = False").arg(doneColumn),
            QStringLiteral(" AND IsNull(%1) = True").arg(doneColumn),
            title,
            doneCaption,
            openCaption};
}

} // namespace

const DeadlineKindInfo &DeadlineKindInfo::of(DeadlineKind kind)
{
    static const DeadlineKindInfo kinds[] = {
        make(QStringLiteral("審査請求期限日"), QStringLiteral("審査請求日"),
             QStringLiteral("Ord.rowid"),
             QStringLiteral("ord.整理番号, 出願日, 審査請求期限日, 審査請求日, 特許出願人, 発明の名称"),
             QStringLiteral("出願審査請求期限"), QStringLiteral("　請求済み"), QStringLiteral("　未請求")),
        make(QStringLiteral("期限日"), QStringLiteral("処理日"),
             QStringLiteral("(SELECT min(x.rowid) FROM 中間処理管理 x WHERE x.整理番号 = odd.整理番号 AND x.内容 IS NOT DISTINCT FROM odd.内容"
                            " AND x.期限日 IS NOT DISTINCT FROM odd.期限日 AND x.処理日 IS NOT DISTINCT FROM odd.処理日)"),
             QStringLiteral("ord.整理番号, 内容, 期限日, 処理日, 特許出願人, 発明の名称, 客先包袋番号"),
             QStringLiteral("中間処理期限"), QStringLiteral("　処理済み"), QStringLiteral("　未処理")),
        make(QStringLiteral("納付期限日"), QStringLiteral("納付日"),
             QStringLiteral("(SELECT min(y.ID) FROM 年金管理 y WHERE y.整理番号 = Prd.整理番号 AND y.納付年分 IS NOT DISTINCT FROM Prd.納付年分"
                            " AND y.納付期限日 IS NOT DISTINCT FROM Prd.納付期限日 AND y.納付日 IS NOT DISTINCT FROM Prd.納付日)"),
             QStringLiteral("ord.整理番号, 納付年分, 納付日, 納付期限日, 特許出願人, 発明の名称"),
             QStringLiteral("年金納付期限"), QStringLiteral("　納付済み"), QStringLiteral("　未納付")),
    };
    return kinds[int(kind)];
}

const std::array<DeadlineKind, 3> &DeadlineKindInfo::all()
{
    static const std::array<DeadlineKind, 3> kinds = {DeadlineKind::Examination, DeadlineKind::Intermediate,
                                                      DeadlineKind::Annuity};
    return kinds;
}
