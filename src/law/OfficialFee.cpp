#include "law/OfficialFee.h"

#include "law/FeeSchedule.h"

#include <QLocale>

namespace {

qint64 reduced(qint64 fee, int reduction)
{
    return reduction <= 1 ? fee : fee / reduction / 10 * 10;
}

std::optional<FeeStatement> refuse(const QString &text, OfficialFee::Refusal kind, QString *why, OfficialFee::Refusal *refusal)
{
    *why = text;
    if (refusal)
        *refusal = kind;
    return std::nullopt;
}

const FeeBand *bandOf(const FeeSchedule &schedule, int year)
{
    for (const FeeBand &band : schedule.bands) {
        if (year >= band.firstYear && year <= band.lastYear)
            return &band;
    }
    return nullptr;
}

// A trademark's payments: every whole 10-year term, first half or second half within the years.
// The first term is the registration's unless the years are those of a renewal.
std::optional<QList<FeeLine>> trademarkLines(const FeeRequest &request, const TrademarkFees &fees)
{
    QList<FeeLine> lines;
    int year = request.firstYear;
    while (year <= request.lastYear) {
        const int termStart = (year - 1) / 10 * 10 + 1;
        const bool renewal = request.renewal || termStart > 1;
        int last;
        qint64 fee;
        if (year == termStart && request.lastYear >= termStart + 9) {
            last = termStart + 9;
            fee = renewal ? fees.renewal : fees.registration;
        } else if (year == termStart || year == termStart + 5) {
            last = year + 4;
            if (request.lastYear < last)
                return std::nullopt;
            fee = renewal ? fees.renewalHalf : fees.registrationHalf;
        } else {
            return std::nullopt;
        }
        lines.append(FeeLine{year, last, reduced(fee * request.count, request.reduction)});
        year = last + 1;
    }
    return lines;
}

} // namespace

QString OfficialFee::yen(qint64 amount)
{
    return QLocale(QLocale::English).toString(amount) + QStringLiteral("円");
}

QString OfficialFee::yearsText(int firstYear, int lastYear)
{
    return firstYear == lastYear ? QStringLiteral("第%1年分").arg(firstYear)
                                 : QStringLiteral("第%1〜%2年分").arg(firstYear).arg(lastYear);
}

int OfficialFee::lastYear(LawKind law)
{
    int last = 0;
    for (const FeeSchedule &schedule : FeeSchedules::all()) {
        if (schedule.law != law)
            continue;
        for (const FeeBand &band : schedule.bands)
            last = std::max(last, band.lastYear);
    }
    return law == LawKind::Trademark ? 0 : last;
}

QDate OfficialFee::scheduleDate(QDate paidOn, QDate legalDeadline, QDate firstHalfPaid)
{
    QDate date = paidOn;
    for (const QDate &earlier : {legalDeadline, firstHalfPaid}) {
        if (earlier.isValid() && (!date.isValid() || earlier < date))
            date = earlier;
    }
    return date;
}

std::optional<FeeStatement> OfficialFee::of(const FeeRequest &request, QString *why, Refusal *refusal)
{
    if (request.law == LawKind::Undetermined)
        return refuse(QStringLiteral("no law is given"), Refusal::Usage, why, refusal);
    if (request.count < (request.law == LawKind::Design ? 0 : 1))
        return refuse(request.law == LawKind::Trademark ? QStringLiteral("区分の数がありません（1以上の数が要ります）。")
                                                        : QStringLiteral("請求項数がありません（1以上の数が要ります）。"),
                      Refusal::Usage, why, refusal);
    if (request.reduction < 1 || request.reduction > 3)
        return refuse(QStringLiteral("the reduction is one half or one third"), Refusal::Usage, why, refusal);
    if (request.firstYear < 1 || request.lastYear < request.firstYear)
        return refuse(QStringLiteral("the years run from a first year of 1 or more to a last year not before it"), Refusal::Usage,
                      why, refusal);
    const int last = lastYear(request.law);
    if (last > 0 && request.lastYear > last)
        return refuse(QStringLiteral("%1の料金は第%2年分までで、第%3年分はありません。")
                          .arg(lawName(request.law))
                          .arg(last)
                          .arg(request.lastYear),
                      Refusal::Usage, why, refusal);
    if (request.renewal && request.law != LawKind::Trademark)
        return refuse(QStringLiteral("only a trademark is renewed"), Refusal::Usage, why, refusal);
    if (!request.on.isValid())
        return refuse(QStringLiteral("納付の日付がありません。"), Refusal::NotCovered, why, refusal);

    const FeeSchedule *schedule = FeeSchedules::inForce(request.law, request.on);
    if (!schedule)
        return refuse(QStringLiteral("%2の%1の料金表は分かりません（分かる料金表は%3からです）。")
                          .arg(lawName(request.law), request.on.toString(Qt::ISODate),
                               FeeSchedules::knownFrom(request.law).toString(Qt::ISODate)),
                      Refusal::NotCovered, why, refusal);
    if (request.law == LawKind::Patent && request.examinationRequested.isValid()
        && request.examinationRequested < FeeSchedules::patentRequestsFrom())
        return refuse(QStringLiteral("%1より前に審査請求をした特許の料金表は分かりません。")
                          .arg(FeeSchedules::patentRequestsFrom().toString(Qt::ISODate)),
                      Refusal::NotCovered, why, refusal);

    FeeStatement statement;
    if (request.law == LawKind::Trademark) {
        const std::optional<QList<FeeLine>> lines = trademarkLines(request, schedule->trademark);
        if (!lines)
            return refuse(QStringLiteral("a trademark is paid for a 10-year term or for one of its 5-year halves (years 1-10, "
                                         "1-5 or 6-10 of a term)"),
                          Refusal::Usage, why, refusal);
        statement.lines = *lines;
    } else {
        for (int year = request.firstYear; year <= request.lastYear; ++year) {
            const FeeBand *band = bandOf(*schedule, year);
            const qint64 fee = qint64(band->base) + qint64(band->perClaim) * request.count;
            statement.lines.append(FeeLine{year, year, reduced(fee, request.reduction)});
        }
    }
    for (const FeeLine &line : statement.lines)
        statement.total += line.amount;
    return statement;
}
