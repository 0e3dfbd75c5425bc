#include "deadlines/DeadlineKind.h"

namespace {

DeadlineKindInfo make(const QString &dateColumn, const QString &doneColumn, const QString &entryKey,
                      const QString &sameEntry, bool intermediateTable, bool annuityTable, const QString &listList,
                      const QString &title, const QString &doneCaption, const QString &openCaption)
{
    return {dateColumn,
            doneColumn,
            entryKey,
            sameEntry,
            intermediateTable,
            annuityTable,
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
             QStringLiteral("Ord.rowid"), QStringLiteral("Ord.rowid, Ord.審査請求日"), false, false,
             QStringLiteral("ord.整理番号, 出願日, 審査請求期限日, 審査請求日, 特許出願人, 発明の名称"),
             QStringLiteral("出願審査請求期限"), QStringLiteral("　請求済み"), QStringLiteral("　未請求")),
        make(QStringLiteral("期限日"), QStringLiteral("処理日"),
             QStringLiteral("odd.rowid"), QStringLiteral("odd.整理番号, odd.内容, odd.期限日, odd.処理日"), true, false,
             QStringLiteral("ord.整理番号, 内容, 期限日, 処理日, 特許出願人, 発明の名称, 客先包袋番号"),
             QStringLiteral("中間処理期限"), QStringLiteral("　処理済み"), QStringLiteral("　未処理")),
        make(QStringLiteral("納付期限日"), QStringLiteral("納付日"),
             QStringLiteral("Prd.ID"), QStringLiteral("Prd.整理番号, Prd.納付年分, Prd.納付期限日, Prd.納付日"), false, true,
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
