#include "cli/CheckCommand.h"

#include "cli/CliOutput.h"
#include "cli/DatabaseOption.h"
#include "data/Connection.h"
#include "deadlines/RegisterCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kUsage[] =
    "usage: harvelon-cli check [--db PATH|ADDRESS] [--format text|json]\n"
    "  Every stored deadline that disagrees with the law: 審査請求期限日 (divisional and converted\n"
    "  applications from their original's filing date), annuity 納付期限日 against the anniversaries\n"
    "  of the registration, 権利存続期間満了日 against the term, and deadlines on days the patent\n"
    "  office is closed. Exit 0 when nothing is found, 1 when something is or the register cannot\n"
    "  be read.\n";

struct Options
{
    QString database;
    QString format = QStringLiteral("text");
};

// An empty text means the options are usable; anything else is the usage error.
QString parse(const QStringList &arguments, Options *options)
{
    bool formatGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--db")) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--db needs a PATH");
            if (!options->database.isEmpty())
                return QStringLiteral("--db given twice");
            options->database = arguments.at(++i);
        } else if (argument == QStringLiteral("--format")) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--format needs text or json");
            if (formatGiven)
                return QStringLiteral("--format given twice");
            formatGiven = true;
            options->format = arguments.at(++i);
            if (options->format != QStringLiteral("text") && options->format != QStringLiteral("json"))
                return QStringLiteral("--format is text or json");
        } else {
            return QStringLiteral("unknown argument '%1'").arg(argument);
        }
    }
    return QString();
}

QByteArray asText(const RegisterCheck &check)
{
    QString out = RegisterCheck::columns().join(u'\t') + u'\n';
    for (const RegisterCheck::Finding &finding : check.findings())
        out += RegisterCheck::cells(finding).join(u'\t') + u'\n';
    out += check.findings().isEmpty() ? QStringLiteral("法定の期限と異なる期限はありません。\n")
                                      : QStringLiteral("法定の期限と異なる期限が%1件あります。\n").arg(check.findings().size());
    return out.toUtf8();
}

QByteArray asJson(const RegisterCheck &check)
{
    QJsonArray rows;
    for (const RegisterCheck::Finding &finding : check.findings()) {
        rows.append(QJsonObject{{"出願ID", finding.applicationId ? QJsonValue(finding.applicationId) : QJsonValue()},
                                {"整理番号", finding.docket.isEmpty() ? QJsonValue() : QJsonValue(finding.docket)},
                                {"項目", finding.item},
                                {"登録値", finding.stored},
                                {"計算値", finding.computed.isValid() ? QJsonValue(finding.computed.toString(Qt::ISODate)) : QJsonValue()},
                                {"理由", finding.reason}});
    }
    return QJsonDocument(QJsonObject{{"columns", QJsonArray::fromStringList(RegisterCheck::columns())},
                                     {"rows", rows},
                                     {"count", int(rows.size())}})
        .toJson();
}

} // namespace

QByteArray CheckCommand::usage()
{
    return kUsage;
}

int CheckCommand::run(const QStringList &arguments, CliOutput &out)
{
    Options options;
    const QString wrong = parse(arguments, &options);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);
    QString error;
    if (!DatabaseOption::open(options.database, &error))
        return out.fail(error);
    RegisterCheck check;
    const bool done = check.run(Connection::name, &error);
    Connection::close();
    if (!done)
        return out.fail(QStringLiteral("the register could not be read: ") + error);
    out.print(options.format == QStringLiteral("json") ? asJson(check) : asText(check));
    return check.findings().isEmpty() ? 0 : CliOutput::failed;
}
