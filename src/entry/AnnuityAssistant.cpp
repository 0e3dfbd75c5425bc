#include "entry/AnnuityAssistant.h"

#include "common/JapaneseDate.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "law/AnnuityDeadline.h"
#include "law/LawKind.h"
#include "law/OfficialFee.h"

#include <memory>

namespace {

QDate dateIn(const QString &text)
{
    return JapaneseDate::parse(text).value_or(QDate());
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString dated(const LegalDeadline &date)
{
    const QString written = JapaneseDate::label(date.legal());
    return date.moved() ? written + QStringLiteral("（") + date.note() + QStringLiteral("）") : written;
}

} // namespace

std::optional<AnnuityAssistant::Right> AnnuityAssistant::read(const QString &connectionName, const AnnuityContext &context,
                                                              qint32 editedRowKey, QString *error)
{
    Right right;
    right.law = lawKindOf(context.lawText);
    right.foreign = context.lawText.startsWith(QStringLiteral("外国"));
    right.facts.law = right.law;
    right.facts.registration = dateIn(context.registration);
    right.facts.filing = dateIn(context.filing);
    right.facts.form = context.form.trimmed();
    right.facts.originalFiling = dateIn(context.originalFiling);
    right.facts.finalDisposition = dateIn(context.finalDisposition);
    right.examinationRequested = dateIn(context.examinationRequest);

    RowSet::Source source{QStringLiteral("select ID, 納付年分, 納付日 FROM 年金管理 WHERE 整理番号 = ?"), Schema::annuities};
    source.parameters = {context.docket};
    const std::unique_ptr<RowSet> rows = RowSet::open(connectionName, source, error);
    if (!rows)
        return std::nullopt;
    const int id = rows->columnIndex(QStringLiteral("ID")), years = rows->columnIndex(QStringLiteral("納付年分")),
              paidOn = rows->columnIndex(QStringLiteral("納付日"));
    for (int r = 0; r < rows->count(); ++r) {
        if (editedRowKey != 0 && rows->valueAt(r, id).toInt() == editedRowKey)
            continue;
        const QVariant paid = rows->valueAt(r, paidOn);
        const QDate paidDate = paid.typeId() == QMetaType::QDate ? paid.toDate() : dateIn(paid.toString());
        if (paidDate.isValid())
            right.paid.append(PaidAnnuity{wholeNumber(rows->valueAt(r, years).toString()).value_or(0), paidDate});
    }
    return right;
}

AnnuityAssistant::Advice AnnuityAssistant::advise(const Right &right, const Entry &entry, QDate today)
{
    Advice advice;
    if (right.foreign) {
        advice.told.append(QStringLiteral("外国の権利の年金は特許庁の料金表では計算しません。"));
        return advice;
    }
    const bool registered = right.facts.registration.isValid();
    const AnnuityHistory history = AnnuityPlan::history(right.law, registered, right.paid);
    const std::optional<int> asked = wholeNumber(entry.years);
    if (!entry.years.trimmed().isEmpty() && (!asked || *asked < 1)) {
        advice.told.append(QStringLiteral("納付年分「%1」は年数ではありません。").arg(entry.years));
        return advice;
    }
    const int years = asked.value_or(registered ? 0 : AnnuityDeadline::firstPaymentYears(right.law));
    advice.payment = registered ? AnnuityPlan::next(right.facts, history, years)
                                : DuePayment{1, years, LegalDeadline(QDate()), LegalDeadline(QDate()), QDate()};
    const DuePayment &payment = advice.payment;
    advice.told.append(QStringLiteral("この納付：%1（納付済み %2 年分の次）").arg(OfficialFee::yearsText(payment.firstYear, payment.lastYear)).arg(registered ? history.yearsPaid : 0));

    if (registered) {
        const QString notCharged = RightTerm::whyNotCharged(right.facts, payment.due.counted());
        if (!notCharged.isEmpty()) {
            advice.told.append(QStringLiteral("この年分は納付の対象ではありません。") + notCharged);
            return advice;
        }
        advice.told.append(QStringLiteral("納付期限日：") + dated(payment.due));
    } else {
        advice.told.append(QStringLiteral("登録前の納付です（登録日が空）：期限は特許査定の送達から30日です。"));
    }
    advice.charged = true;

    const QDate paidOn = dateIn(entry.paidOn);
    const QDate priced = paidOn.isValid() ? paidOn : today;
    advice.late = payment.due.legal().isValid() && priced > payment.due.legal();
    advice.pastLatePayment = advice.late && priced > payment.lateEnd.legal();
    QString why;
    advice.fee = AnnuityPlan::fee(right.law, wholeNumber(entry.claims).value_or(0), right.examinationRequested, payment,
                                  priced, &why);
    const QString when = paidOn.isValid() ? QStringLiteral("納付日") : QStringLiteral("本日");
    if (advice.fee)
        advice.told.append(QStringLiteral("公定料金（%1 %2 の料金表）：%3")
                               .arg(when, JapaneseDate::written(OfficialFee::scheduleDate(priced, payment.due.legal(),
                                                                                          payment.firstHalfPaidOn)),
                                    OfficialFee::yen(*advice.fee)));
    else
        advice.told.append(QStringLiteral("公定料金は計算できません：") + why);

    if (payment.lateEnd.legal().isValid()) {
        QString late = QStringLiteral("追納期限：%1、倍額 %2")
                           .arg(dated(payment.lateEnd), advice.fee ? OfficialFee::yen(*advice.fee * AnnuityDeadline::lateFactor) : QStringLiteral("―"));
        if (advice.pastLatePayment)
            late += QStringLiteral("。%1は追納期限を過ぎています。").arg(when);
        else if (advice.late)
            late += QStringLiteral("。%1は追納期間内なので倍額です。").arg(when);
        advice.told.append(late);
    }
    if (advice.fee && !advice.pastLatePayment)
        advice.amount = *advice.fee * (advice.late ? AnnuityDeadline::lateFactor : 1);

    if (registered) {
        AnnuityHistory after = history;
        after.yearsPaid = payment.lastYear;
        after.lastPaymentYears = payment.lastYear - payment.firstYear + 1;
        const DuePayment next = AnnuityPlan::next(right.facts, after);
        const QString nextNotCharged = RightTerm::whyNotCharged(right.facts, next.due.counted());
        if (nextNotCharged.isEmpty()) {
            advice.nextDue = next.due;
            advice.told.append(QStringLiteral("次回納付期限日：%1（%2）").arg(dated(next.due), OfficialFee::yearsText(next.firstYear, next.lastYear)));
        } else {
            advice.told.append(QStringLiteral("次回の納付はありません。") + nextNotCharged);
        }
        const QDate stored = dateIn(entry.storedDue);
        if (stored.isValid() && stored != payment.due.legal())
            advice.told.append(QStringLiteral("登録されている納付期限日 %1 は法定の期限日 %2 と異なります。")
                                   .arg(JapaneseDate::written(stored), JapaneseDate::written(payment.due.legal())));
    }
    return advice;
}
