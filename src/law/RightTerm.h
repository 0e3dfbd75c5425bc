#pragma once

#include "law/LawKind.h"

#include <QDate>
#include <QString>

#include <optional>

// What the term of a right depends on, as the register keeps it.
struct RightFacts
{
    LawKind law = LawKind::Patent;
    QDate filing;         // 出願日
    QString form;         // 分類: 分割 and 変更 count from the original application
    QDate originalFiling; // 優先日: the original application's filing date for 分割 and 変更
    QDate registration;   // 登録日
    QDate finalDisposition; // 最終処分日
};

// How long a right lasts. Patents 20 years from filing, utility models 10 years from filing (6
// years when filed from 1994-01-01 to 2005-03-31), designs by the law of their filing date (filed on or after
// 2020-04-01: 25 years from filing; from 2007-04-01: 20 years from registration; earlier: 15
// years from registration); a divisional or converted application counts from the original's
// filing date. A trademark lasts 10 years from registration and is renewed term by term, so it
// has no end of its own. A final disposition (最終処分日) after the registration ends the right on
// that day, whatever it was; one on or before the registration date is the application's own
// outcome (the registration, most often) and ends nothing.
class RightTerm
{
public:
    // The filing date the term counts from: the original's for 分割 and 変更 when it is known.
    static QDate effectiveFiling(const RightFacts &facts);
    // The day the term ends (the corresponding day of the last year, as 権利存続期間満了日 is
    // written); none for a trademark, for a right without the dates it needs, or for a utility
    // model filed before 1994, whose term is not kept here. *rule, when given, says which
    // rule gave it (one Japanese sentence).
    static std::optional<QDate> end(const RightFacts &facts, QString *rule = nullptr);
    // The payment year that begins on counted (the anniversary) still lies within the term and
    // before the final disposition.
    static bool coversYearFrom(const RightFacts &facts, QDate counted);
    // Why a payment year beginning on counted is not charged, in one Japanese sentence: the term
    // ended or the right was ended; empty when it is charged.
    static QString whyNotCharged(const RightFacts &facts, QDate counted);
};
