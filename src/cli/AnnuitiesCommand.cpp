#include "cli/AnnuitiesCommand.h"

#include "cli/CliOutput.h"
#include "cli/DatabaseOption.h"
#include "cli/DeadlineOptions.h"
#include "common/Clock.h"
#include "data/Connection.h"
#include "deadlines/AnnuityForecast.h"
#include "deadlines/DeadlineSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kUsage[] =
    "usage: harvelon-cli annuities (--within COUNT UNIT | --from DATE --to DATE) [--db PATH|ADDRESS]\n"
    "                              [--format text|csv|json]\n"
    "  The annuities and trademark renewals that fall due in the period for every registered\n"
    "  right still in force: the first year of each payment, its legal deadline, the end of its\n"
    "  late payment and its official fee on the schedule in force on the deadline; then the\n"
    "  total and the totals per calendar year and per 特許出願人.\n";

QByteArray asText(const AnnuityForecast &forecast)
{
    QString out = QStringLiteral("期間 ") + forecast.periodText() + u'\n';
    out += AnnuityForecast::columns().join(u'\t') + u'\n';
    for (const AnnuityForecast::Row &row : forecast.rows())
        out += AnnuityForecast::cells(row).join(u'\t') + u'\n';
    out += QStringLiteral("\n合計\t%1\n").arg(forecast.total());
    for (auto it = forecast.totalsByYear().begin(); it != forecast.totalsByYear().end(); ++it)
        out += QStringLiteral("%1年\t%2\n").arg(it.key()).arg(it.value());
    for (auto it = forecast.totalsByApplicant().begin(); it != forecast.totalsByApplicant().end(); ++it)
        out += it.key() + u'\t' + QString::number(it.value()) + u'\n';
    return out.toUtf8();
}

QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QByteArray asJson(const AnnuityForecast &forecast)
{
    QJsonArray rows;
    for (const AnnuityForecast::Row &row : forecast.rows()) {
        rows.append(QJsonObject{{"出願ID", row.applicationId},
                                {"整理番号", orNull(row.docket)},
                                {"四法", orNull(row.law)},
                                {"登録番号", orNull(row.registrationNumber)},
                                {"特許出願人", orNull(row.applicant)},
                                {"年分", row.firstYear},
                                {"納付期限日", row.due.toString(Qt::ISODate)},
                                {"追納期限日", row.lateEnd.toString(Qt::ISODate)},
                                {"金額", row.amount ? QJsonValue(*row.amount) : QJsonValue()},
                                {"備考", orNull(row.note)}});
    }
    QJsonObject byYear;
    for (auto it = forecast.totalsByYear().begin(); it != forecast.totalsByYear().end(); ++it)
        byYear.insert(QString::number(it.key()), it.value());
    QJsonObject byApplicant;
    for (auto it = forecast.totalsByApplicant().begin(); it != forecast.totalsByApplicant().end(); ++it)
        byApplicant.insert(it.key(), it.value());
    const QJsonObject period{{"start", forecast.from().toString(Qt::ISODate)}, {"end", forecast.to().toString(Qt::ISODate)}};
    return QJsonDocument(QJsonObject{{"period", period},
                                     {"columns", QJsonArray::fromStringList(AnnuityForecast::columns())},
                                     {"rows", rows},
                                     {"total", forecast.total()},
                                     {"totalsByYear", byYear},
                                     {"totalsByApplicant", byApplicant}})
        .toJson();
}

} // namespace

QByteArray AnnuitiesCommand::usage()
{
    return kUsage;
}

int AnnuitiesCommand::run(const QStringList &arguments, CliOutput &out)
{
    // The period, the database and the format are read as the deadline lists read them; their
    // choices of lists do not apply here.
    for (const char *option : {"--kind", "--open", "--done", "--alarm"}) {
        if (arguments.contains(option))
            return out.usage(QStringLiteral("unknown option '%1'").arg(option), kUsage);
    }
    DeadlineOptions options;
    const QString wrong = options.parse(arguments);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);
    if (options.format == QStringLiteral("ics"))
        return out.usage(QStringLiteral("--format is text, csv or json"), kUsage);

    const QDate today = SystemClock().today();
    DeadlineSearch period(Connection::name);
    QString error;
    const bool periodSet = options.within ? period.setPeriodFromCount(options.within->first, options.within->second, today, &error)
                                          : period.setPickedPeriod(options.range->first, options.range->second, &error);
    if (!periodSet)
        return out.fail(QStringLiteral("bad period: ") + error);
    if (!DatabaseOption::open(options.database, &error))
        return out.fail(error);
    AnnuityForecast forecast;
    const bool done = forecast.run(Connection::name, period.start(), period.end(), today, &error);
    Connection::close();
    if (!done)
        return out.fail(QStringLiteral("the register could not be read: ") + error);
    if (options.format == QStringLiteral("csv"))
        out.print(forecast.csv());
    else if (options.format == QStringLiteral("json"))
        out.print(asJson(forecast));
    else
        out.print(asText(forecast));
    return 0;
}
