#include "deadlines/AnnuityForecastReport.h"

#include "common/JapaneseDate.h"
#include "deadlines/AnnuityForecast.h"
#include "deadlines/ListReportRows.h"
#include "law/OfficialFee.h"

Report AnnuityForecastReport::of(const AnnuityForecast &forecast, const QDate &today)
{
    const QString description = QStringLiteral("期間 %1　～　%2　合計 %3")
                                    .arg(JapaneseDate::label(forecast.from()), JapaneseDate::label(forecast.to()),
                                         OfficialFee::yen(forecast.total()));
    Report r = Report::simpleFrame(QStringLiteral("AnnuityForecast"), QStringLiteral("［年金の予定］"), description, today);
    // The value columns carry no date name: the texts are made here, totals lines among them.
    r.columns = {{QStringLiteral("整理番号"), QStringLiteral("（整理番号）"), 90, 1100},
                 {QStringLiteral("四法"), QStringLiteral("（四法）"), 1220, 1000},
                 {QStringLiteral("登録番号"), QStringLiteral("（登録番号）"), 2250, 1200},
                 {QStringLiteral("特許出願人"), QStringLiteral("（出願人）"), 3480, 2300, true},
                 {QStringLiteral("年分"), QStringLiteral("（年分）"), 5810, 800, false, true},
                 {QStringLiteral("期限"), QStringLiteral("（納付期限日）"), 6640, 1250, false, true},
                 {QStringLiteral("追納"), QStringLiteral("（追納期限日）"), 7920, 1250, false, true},
                 {QStringLiteral("金額"), QStringLiteral("（金額）"), 9200, 1150},
                 {QStringLiteral("備考"), QStringLiteral("（備考）"), 10380, 1110, true}};
    QList<QList<QVariant>> values;
    for (const AnnuityForecast::Row &row : forecast.rows())
        values.append({row.docket, row.law, row.registrationNumber, row.applicant,
                       OfficialFee::yearsText(row.firstYear, row.lastYear), JapaneseDate::written(row.due),
                       JapaneseDate::written(row.lateEnd), row.amount ? OfficialFee::yen(*row.amount) : QString(), row.note});
    const auto totalLine = [](const QString &what, const QString &name, qint64 amount) {
        return QList<QVariant>{what, QString(), QString(), name, QString(), QString(), QString(), OfficialFee::yen(amount), QString()};
    };
    values.append(totalLine(QStringLiteral("合計"), QString(), forecast.total()));
    for (auto it = forecast.totalsByYear().begin(); it != forecast.totalsByYear().end(); ++it)
        values.append(totalLine(QStringLiteral("%1年").arg(it.key()), QString(), it.value()));
    for (auto it = forecast.totalsByApplicant().begin(); it != forecast.totalsByApplicant().end(); ++it)
        values.append(totalLine(QStringLiteral("出願人別"), it.key(), it.value()));
    r.rows = ReportRows(std::make_shared<ListReportRows>(std::move(values)));
    return r;
}
