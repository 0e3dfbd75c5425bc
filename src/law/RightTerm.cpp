#include "law/RightTerm.h"

#include "common/AddPeriod.h"
#include "common/JapaneseDate.h"

namespace {

std::optional<QDate> yearsAfter(QDate date, int years)
{
    return date.isValid() ? Add_period(date, years, QStringLiteral("年")) : std::nullopt;
}

std::optional<QDate> withRule(std::optional<QDate> end, const QString &text, QString *rule)
{
    if (rule)
        *rule = end ? text : QString();
    return end;
}

} // namespace

QDate RightTerm::effectiveFiling(const RightFacts &facts)
{
    const bool fromOriginal = facts.form == QStringLiteral("分割") || facts.form == QStringLiteral("変更");
    return fromOriginal && facts.originalFiling.isValid() ? facts.originalFiling : facts.filing;
}

std::optional<QDate> RightTerm::end(const RightFacts &facts, QString *rule)
{
    const QDate filing = effectiveFiling(facts);
    const bool original = filing != facts.filing;
    const QString from = original ? QStringLiteral("原出願の出願日") : QStringLiteral("出願日");
    switch (facts.law) {
    case LawKind::Trademark:
        return withRule(std::nullopt, QString(), rule);
    case LawKind::UtilityModel:
        if (filing.isValid() && filing < QDate(1994, 1, 1))
            return withRule(std::nullopt, QString(), rule);
        if (filing.isValid() && filing < QDate(2005, 4, 1))
            return withRule(yearsAfter(filing, 6),
                            QStringLiteral("2005年3月31日以前に出願された実用新案権の存続期間は%1から6年です。").arg(from), rule);
        return withRule(yearsAfter(filing, 10), QStringLiteral("実用新案権の存続期間は%1から10年です。").arg(from), rule);
    case LawKind::Design:
        if (!filing.isValid())
            return withRule(std::nullopt, QString(), rule);
        if (filing >= QDate(2020, 4, 1))
            return withRule(yearsAfter(filing, 25),
                            QStringLiteral("2020年4月1日以降に出願された意匠権の存続期間は%1から25年です。").arg(from), rule);
        if (filing >= QDate(2007, 4, 1))
            return withRule(yearsAfter(facts.registration, 20),
                            QStringLiteral("2007年4月1日から2020年3月31日までに出願された意匠権の存続期間は登録日から20年です。"),
                            rule);
        return withRule(yearsAfter(facts.registration, 15),
                        QStringLiteral("2007年3月31日以前に出願された意匠権の存続期間は登録日から15年です。"), rule);
    default:
        return withRule(yearsAfter(filing, 20), QStringLiteral("特許権の存続期間は%1から20年です。").arg(from), rule);
    }
}

bool RightTerm::coversYearFrom(const RightFacts &facts, QDate counted)
{
    return whyNotCharged(facts, counted).isEmpty();
}

QString RightTerm::whyNotCharged(const RightFacts &facts, QDate counted)
{
    // A register records the registration itself as the application's final disposition (最終処分内容
    // 登録, on 登録日); only a disposition after the registration (abandonment, invalidation) ends
    // the right.
    const bool endsRight = facts.finalDisposition.isValid()
                           && (!facts.registration.isValid() || facts.finalDisposition > facts.registration);
    if (endsRight && counted >= facts.finalDisposition)
        return QStringLiteral("権利は最終処分日 %1 に終わっています。").arg(JapaneseDate::written(facts.finalDisposition));
    QString rule;
    const std::optional<QDate> termEnd = end(facts, &rule);
    if (termEnd && counted >= *termEnd)
        return QStringLiteral("存続期間は %1 に満了します。%2").arg(JapaneseDate::written(*termEnd), rule);
    return QString();
}
