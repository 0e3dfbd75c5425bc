#include "cli/FeesCommand.h"

#include "cli/CliOutput.h"
#include "common/Clock.h"
#include "common/JapaneseDate.h"
#include "law/LawKind.h"
#include "law/OfficialFee.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace {

const char kUsage[] =
    "usage: harvelon-cli fees LAW (--claims N | --classes K) --years A[-B] [--renewal] [--on DATE]\n"
    "                         [--reduction 1/2|1/3] [--format text|json]\n"
    "  The official fee of each year A to B (a trademark: of each 10-year payment or 5-year half,\n"
    "  registration or --renewal) on the schedule in force on DATE (default today), and the total.\n"
    "  LAW is 特許, 実用新案, 意匠 or 商標; a trademark counts --classes, the others --claims (a\n"
    "  design needs neither). A reduced yearly fee is rounded down to 10 yen.\n";

struct FeesOptions
{
    FeeRequest request;
    QString onText;
    QString format = QStringLiteral("text");

    // An empty text when usable, else the usage error.
    QString parse(const QStringList &arguments)
    {
        if (arguments.isEmpty())
            return QStringLiteral("no LAW: give 特許, 実用新案, 意匠 or 商標");
        const std::optional<LawKind> law = lawNamed(arguments.first());
        if (!law)
            return QStringLiteral("unknown LAW '%1': give 特許, 実用新案, 意匠 or 商標").arg(arguments.first());
        request.law = *law;
        QStringList seen;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString &option = arguments.at(i);
            if (seen.contains(option))
                return QStringLiteral("%1 given twice").arg(option);
            seen.append(option);
            const bool flag = option == QStringLiteral("--renewal");
            if (!flag && i + 1 >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(option);
            const QString value = flag ? QString() : arguments.at(++i);
            if (option == QStringLiteral("--claims") || option == QStringLiteral("--classes")) {
                bool number = false;
                request.count = value.toInt(&number);
                if (!number || request.count < 1)
                    return QStringLiteral("%1 needs a whole number, 1 or more").arg(option);
            } else if (option == QStringLiteral("--years")) {
                static const QRegularExpression years(QStringLiteral("^(\\d{1,3})(?:-(\\d{1,3}))?$"));
                const QRegularExpressionMatch match = years.match(value);
                if (!match.hasMatch())
                    return QStringLiteral("--years is A or A-B, for example 4 or 1-3");
                request.firstYear = match.captured(1).toInt();
                request.lastYear = match.captured(2).isEmpty() ? request.firstYear : match.captured(2).toInt();
            } else if (option == QStringLiteral("--renewal")) {
                request.renewal = true;
            } else if (option == QStringLiteral("--on")) {
                onText = value;
            } else if (option == QStringLiteral("--reduction")) {
                if (value != QStringLiteral("1/2") && value != QStringLiteral("1/3"))
                    return QStringLiteral("--reduction is 1/2 or 1/3");
                request.reduction = value == QStringLiteral("1/2") ? 2 : 3;
            } else if (option == QStringLiteral("--format")) {
                if (value != QStringLiteral("text") && value != QStringLiteral("json"))
                    return QStringLiteral("--format is text or json");
                format = value;
            } else {
                return QStringLiteral("unknown option '%1'").arg(option);
            }
        }
        const bool trademark = request.law == LawKind::Trademark;
        if (seen.contains(QStringLiteral("--claims")) && seen.contains(QStringLiteral("--classes")))
            return QStringLiteral("give either --claims or --classes");
        if (trademark && seen.contains(QStringLiteral("--claims")))
            return QStringLiteral("a trademark counts --classes, not --claims");
        if (!trademark && seen.contains(QStringLiteral("--classes")))
            return QStringLiteral("%1 counts --claims, not --classes").arg(arguments.first());
        if (request.law != LawKind::Design && request.count == 0)
            return trademark ? QStringLiteral("no --classes K") : QStringLiteral("no --claims N");
        if (!seen.contains(QStringLiteral("--years")))
            return QStringLiteral("no --years A[-B]");
        return QString();
    }
};

QByteArray asText(const FeeStatement &fee)
{
    QString out;
    for (const FeeLine &line : fee.lines)
        out += OfficialFee::yearsText(line.firstYear, line.lastYear) + u'\t' + OfficialFee::yen(line.amount) + u'\n';
    out += QStringLiteral("合計\t") + OfficialFee::yen(fee.total) + u'\n';
    return out.toUtf8();
}

QByteArray asJson(const FeeStatement &fee)
{
    QJsonArray years;
    for (const FeeLine &line : fee.lines) {
        QJsonObject year{{"year", line.firstYear}, {"amount", line.amount}};
        if (line.lastYear != line.firstYear)
            year.insert(QStringLiteral("through"), line.lastYear);
        years.append(year);
    }
    return QJsonDocument(QJsonObject{{"years", years}, {"total", fee.total}}).toJson();
}

} // namespace

QByteArray FeesCommand::usage()
{
    return kUsage;
}

int FeesCommand::run(const QStringList &arguments, CliOutput &out)
{
    FeesOptions options;
    const QString wrong = options.parse(arguments);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);
    if (options.onText.isEmpty()) {
        options.request.on = SystemClock().today();
    } else {
        const std::optional<QDate> on = JapaneseDate::parse(options.onText);
        if (!on)
            return out.fail(QStringLiteral("「%1」は日付ではありません（暦にない日です）。").arg(options.onText));
        options.request.on = *on;
    }
    QString why;
    OfficialFee::Refusal refusal = OfficialFee::Refusal::Usage;
    const std::optional<FeeStatement> fee = OfficialFee::of(options.request, &why, &refusal);
    if (!fee)
        return refusal == OfficialFee::Refusal::Usage ? out.usage(why, kUsage) : out.fail(why);
    out.print(options.format == QStringLiteral("json") ? asJson(*fee) : asText(*fee));
    return 0;
}
