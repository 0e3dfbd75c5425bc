#pragma once

#include "data/Schema.h"
#include "support/TestDatabase.h"

// A small register around the period 2024/1/5 to 2024/4/5 (3 months from 2024/1/5):
//   A-1 (山田): examination deadline on the start, not requested; three intermediate rows,
//        two of them identical; two annuities, one the day before the start.
//   A-2 (山田): examination deadline on the end, requested; no sub-rows.
//   A-3 (山田): examination deadline the day after the end; an intermediate deadline the day
//        before the start and an open one inside; an open annuity on the end.
//   B-1 (鈴木): a done intermediate deadline inside.
// In the period: examination A-1 (open), A-2 (done); intermediate A-1 補正指令 (done, once),
// B-1 (done), A-3 (open), A-1 拒絶理由通知 (open); annuity A-1 (done), A-3 (open).
namespace DeadlineFixture {

inline QVariantMap application(int id, const QString &docket, const QString &applicant, const QVariant &deadline,
                               const QVariant &requested)
{
    return {{QStringLiteral("出願ID"), id},
            {QStringLiteral("整理番号"), docket},
            {QStringLiteral("四法"), QStringLiteral("特許願")},
            {QStringLiteral("特許出願人"), applicant},
            {QStringLiteral("発明の名称"), QStringLiteral("発明") + docket},
            {QStringLiteral("出願日"), QStringLiteral("2021/1/5")},
            {QStringLiteral("審査請求期限日"), deadline},
            {QStringLiteral("審査請求日"), requested}};
}

inline QVariantMap intermediate(const QString &docket, const QString &content, const QString &deadline,
                                const QVariant &handled)
{
    return {{QStringLiteral("整理番号"), docket},
            {QStringLiteral("内容"), content},
            {QStringLiteral("発生日"), QStringLiteral("2023/10/1")},
            {QStringLiteral("期限日"), deadline},
            {QStringLiteral("処理日"), handled}};
}

inline QVariantMap annuity(const QString &docket, const QString &years, const QString &due, const QVariant &paid)
{
    return {{QStringLiteral("整理番号"), docket},
            {QStringLiteral("年金種別"), QStringLiteral("特許")},
            {QStringLiteral("納付年分"), years},
            {QStringLiteral("納付期限日"), due},
            {QStringLiteral("納付日"), paid}};
}

inline void fill()
{
    const QVariant none;
    TestDatabase::insert(Schema::applications, application(1, "A-1", "山田工業株式会社", "2024/1/5", none));
    TestDatabase::insert(Schema::applications, application(2, "A-2", "山田工業株式会社", "2024/4/5", "2023/12/1"));
    TestDatabase::insert(Schema::applications, application(3, "A-3", "山田工業株式会社", "2024/4/6", none));
    TestDatabase::insert(Schema::applications, application(4, "B-1", "鈴木商事株式会社", none, none));

    TestDatabase::insert(Schema::intermediate, intermediate("A-1", "拒絶理由通知", "2024/4/5", none));
    TestDatabase::insert(Schema::intermediate, intermediate("A-1", "補正指令", "2024/2/1", "2024/1/20"));
    TestDatabase::insert(Schema::intermediate, intermediate("A-1", "補正指令", "2024/2/1", "2024/1/20"));
    TestDatabase::insert(Schema::intermediate, intermediate("A-3", "拒絶理由通知", "2024/1/4", none));
    TestDatabase::insert(Schema::intermediate, intermediate("A-3", "審尋", "2024/3/10", none));
    TestDatabase::insert(Schema::intermediate, intermediate("B-1", "補正指令", "2024/2/15", "2024/2/10"));

    TestDatabase::insert(Schema::annuities, annuity("A-1", "3", "2024/1/4", none));
    TestDatabase::insert(Schema::annuities, annuity("A-1", "1", "2024/3/1", "2024/2/20"));
    TestDatabase::insert(Schema::annuities, annuity("A-3", "3", "2024/4/5", none));
}

} // namespace DeadlineFixture
