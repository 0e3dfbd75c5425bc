#pragma once

#include "data/Schema.h"
#include "support/TestDatabase.h"

// A hand-built register of registered rights around 2025 and 2026, with today 2025-01-06:
//   P-1 patent, 10 years paid: years 11 (due 2025-06-01, a Sunday) and 12 fall due; its
//       registration is recorded as its final disposition, which ends nothing.
//   P-2 divisional patent whose original was filed 2005-04-01: year 14 falls due, then the term
//       ends (counted from its own filing it would run to 2030).
//   P-3 patent ended by 最終処分日 2025-03-01 before its year 6.
//   P-4 patent not registered; F-1 a foreign patent: neither is charged.
//   P-5 patent without its number of claims: due, but not priced.
//   U-1 utility model whose year 4 went unpaid in 2019: ended.
//   U-2 utility model of 1993 (a term not kept) recorded as paid for 30 years: no fee beyond year
//       10, so nothing falls due.
//   D-1 design of the 2007 law (20 years from registration), 14 years paid.
//   T-1 trademark paid for 10 years: renewed in 2026 (due on a Saturday).
//   T-2 trademark whose first half was paid before 2022-04-01: its second half keeps that fee.
namespace AnnuityRegister {

inline const QDate today(2025, 1, 6);

inline void right(int id, const QString &docket, const QString &law, const QString &applicant, const QString &filing,
                  const QString &registration, const QString &claims, const QVariantMap &more = {})
{
    QVariantMap values{{QStringLiteral("出願ID"), id},
                       {QStringLiteral("整理番号"), docket},
                       {QStringLiteral("四法"), law},
                       {QStringLiteral("分類"), QStringLiteral("通常")},
                       {QStringLiteral("特許出願人"), applicant},
                       {QStringLiteral("出願日"), filing},
                       {QStringLiteral("登録番号"), QStringLiteral("第%1号").arg(6000000 + id)},
                       {QStringLiteral("請求項数"), claims}};
    if (!registration.isEmpty())
        values.insert(QStringLiteral("登録日"), registration);
    for (auto it = more.begin(); it != more.end(); ++it)
        values.insert(it.key(), it.value());
    TestDatabase::insert(Schema::applications, values);
}

inline void paid(const QString &docket, const QString &years, const QString &paidOn, const QString &kind = QStringLiteral("特許"))
{
    TestDatabase::insert(Schema::annuities, {{QStringLiteral("整理番号"), docket},
                                             {QStringLiteral("年金種別"), kind},
                                             {QStringLiteral("納付年分"), years},
                                             {QStringLiteral("納付日"), paidOn},
                                             {QStringLiteral("納付期限日"), paidOn}});
}

inline void fill()
{
    const QString yamada = QStringLiteral("山田工業株式会社"), suzuki = QStringLiteral("鈴木商事株式会社"),
                  sato = QStringLiteral("佐藤デザイン");
    right(1, "P-1", "特許願", yamada, "2010/3/10", "2015/6/1", "2",
          {{"審査請求日", "2012/1/10"}, {"最終処分日", "2015/6/1"}, {"最終処分内容", "登録"}});
    paid("P-1", "3", "2015/5/20");
    paid("P-1", "7", "2018/5/28");
    right(2, "P-2", "特許願", yamada, "2010/5/1", "2012/2/24", "1", {{"分類", "分割"}, {"優先日", "2005/4/1"}});
    paid("P-2", "3", "2012/2/10");
    paid("P-2", "10", "2015/2/20");
    right(3, "P-3", "特許願", yamada, "2018/4/2", "2020/9/1", "4", {{"最終処分日", "2025/3/1"}, {"最終処分内容", "放棄"}});
    paid("P-3", "3", "2020/8/20");
    paid("P-3", "1", "2023/8/30");
    right(4, "P-4", "特許願", yamada, "2023/4/3", "", "5");
    right(5, "P-5", "特許願", yamada, "2019/10/1", "2022/4/1", "");
    paid("P-5", "3", "2022/3/25");
    right(6, "U-1", "実用新案登録願", suzuki, "2016/1/15", "2016/6/10", "3");
    paid("U-1", "3", "2016/6/1", "実用");
    right(11, "U-2", "実用新案登録願", suzuki, "1993/6/1", "1996/3/1", "2");
    paid("U-2", "3", "1996/2/20", "実用");
    paid("U-2", "27", "1999/2/20", "実用");
    right(7, "D-1", "意匠登録願", sato, "2010/5/1", "2011/1/20", "");
    paid("D-1", "1", "2011/1/10", "意匠");
    paid("D-1", "13", "2012/1/10", "意匠");
    right(8, "T-1", "商標登録願", suzuki, "2015/12/1", "2016/7/11", "2");
    paid("T-1", "10", "2016/7/1", "商標");
    right(9, "T-2", "商標登録願", suzuki, "2020/9/1", "2021/3/1", "1");
    paid("T-2", "5", "2021/2/20", "商標");
    right(10, "F-1", "外国特許", yamada, "2012/1/5", "2014/1/6", "3");
}

} // namespace AnnuityRegister
