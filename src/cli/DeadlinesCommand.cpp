#include "DeadlinesCommand.h"

#include "CliExit.h"

#include "DatabaseOption.h"
#include "common/CsvText.h"

#include "common/Clock.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetCsv.h"
#include "data/ValueText.h"
#include "deadlines/DeadlineEvents.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ICalendarWriter.h"
#include "deadlines/Report.h"
#include "deadlines/ReportPdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kFailed = CliExit::failed;

const char kUsage[] =
    "usage: harvelon-cli deadlines [--db PATH] (--within COUNT UNIT | --from DATE --to DATE)\n"
    "                              [--kind all|exam|intermediate|annuity] [--open|--done]\n"
    "                              [--format text|csv|json|ics] [--alarm DAYS]\n"
    "  Lists the examination-request, intermediate-processing and annuity deadlines of all\n"
    "  applications that fall within the period, with their counts (all, done, open).\n"
    "  --within COUNT UNIT  from today: COUNT 日, 週, 月 or 年 (a negative COUNT looks back)\n"
    "  --from/--to DATE     both ends, for example 2024/1/5; both are included\n"
    "  --open, --done       list only the open or only the done deadlines (counts stay whole)\n"
    "  --format ics         an iCalendar file of the listed deadlines, one all-day event each,\n"
    "                       with an alarm DAYS days before (--alarm, default 7)\n"
    "  Without --db the database named in Harvelon's sys.ini is read: beside the program, or\n"
    "  for an installed program in $XDG_DATA_HOME/Harvelon (~/.local/share/Harvelon).\n"
    "usage: harvelon-cli report exam|intermediate|annuity (--within COUNT UNIT | --from DATE --to DATE)\n"
    "                           [--open|--done] [--db PATH] --pdf FILE\n"
    "  Writes the simple report of that deadline list, over all applications, as a PDF file.\n";

struct Options
{
    QString database;
    std::optional<std::pair<QString, QString>> within; // count, unit
    std::optional<std::pair<QString, QString>> range;  // from, to
    std::vector<DeadlineKind> kinds;
    DeadlineSearch::Show shown = DeadlineSearch::Show::All;
    QString format = QStringLiteral("text");
    int alarmDays = ICalendarWriter::defaultAlarmDays;
};

void printError(const QString &text)
{
    CliExit::printError(text);
}

int usageError(const QString &text)
{
    return CliExit::usage(text, kUsage);
}

const char *kindName(DeadlineKind kind)
{
    switch (kind) {
    case DeadlineKind::Examination:
        return "exam";
    case DeadlineKind::Intermediate:
        return "intermediate";
    case DeadlineKind::Annuity:
        return "annuity";
    }
    return "";
}

// Reads the options; an empty text means they are usable, anything else is the usage error.
QString parse(const QStringList &arguments, Options *options)
{
    QStringList seen;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (seen.contains(option))
            return QStringLiteral("%1 given twice").arg(option);
        seen.append(option);
        const auto values = [&](int n) -> std::optional<QStringList> {
            if (i + n >= arguments.size())
                return std::nullopt;
            const QStringList taken = arguments.mid(i + 1, n);
            i += n;
            return taken;
        };
        if (option == QStringLiteral("--db")) {
            const auto v = values(1);
            if (!v)
                return QStringLiteral("--db needs a PATH");
            options->database = v->first();
        } else if (option == QStringLiteral("--within")) {
            const auto v = values(2);
            if (!v)
                return QStringLiteral("--within needs a COUNT and a UNIT");
            options->within = std::make_pair(v->at(0), v->at(1));
        } else if (option == QStringLiteral("--from") || option == QStringLiteral("--to")) {
            const auto v = values(1);
            if (!v)
                return QStringLiteral("%1 needs a DATE").arg(option);
            if (!options->range)
                options->range.emplace();
            (option == QStringLiteral("--from") ? options->range->first : options->range->second) = v->first();
        } else if (option == QStringLiteral("--kind")) {
            const auto v = values(1);
            const QString kind = v ? v->first() : QString();
            if (kind == QStringLiteral("all")) {
                options->kinds.assign(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
            } else {
                for (DeadlineKind k : DeadlineKindInfo::all()) {
                    if (kind == QLatin1String(kindName(k)))
                        options->kinds = {k};
                }
                if (options->kinds.empty())
                    return QStringLiteral("--kind is all, exam, intermediate or annuity");
            }
        } else if (option == QStringLiteral("--open") || option == QStringLiteral("--done")) {
            if (options->shown != DeadlineSearch::Show::All)
                return QStringLiteral("--open and --done exclude each other");
            options->shown = option == QStringLiteral("--open") ? DeadlineSearch::Show::Open : DeadlineSearch::Show::Done;
        } else if (option == QStringLiteral("--format")) {
            const auto v = values(1);
            if (!v || !QStringList{"text", "csv", "json", "ics"}.contains(v->first()))
                return QStringLiteral("--format is text, csv, json or ics");
            options->format = v->first();
        } else if (option == QStringLiteral("--alarm")) {
            const auto v = values(1);
            bool number = false;
            const int days = v ? v->first().toInt(&number) : 0;
            if (!number || days < 0)
                return QStringLiteral("--alarm needs a number of days, 0 or more");
            options->alarmDays = days;
        } else {
            return QStringLiteral("unknown option '%1'").arg(option);
        }
    }
    if (options->within && options->range)
        return QStringLiteral("give either --within or --from and --to");
    if (!options->within && !options->range)
        return QStringLiteral("no period: give --within COUNT UNIT or --from DATE --to DATE");
    if (options->range && (seen.contains(QStringLiteral("--from")) != seen.contains(QStringLiteral("--to"))))
        return QStringLiteral("--from and --to go together");
    if (options->kinds.empty())
        options->kinds.assign(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
    if (seen.contains(QStringLiteral("--alarm")) && options->format != QStringLiteral("ics"))
        return QStringLiteral("--alarm goes with --format ics");
    return QString();
}

QString caption(const QString &text)
{
    return text.trimmed(); // the captions are indented by an ideographic space in the window
}

QString shownName(DeadlineSearch::Show shown)
{
    switch (shown) {
    case DeadlineSearch::Show::Done:
        return QStringLiteral("done");
    case DeadlineSearch::Show::Open:
        return QStringLiteral("open");
    case DeadlineSearch::Show::All:
        break;
    }
    return QStringLiteral("all");
}

QStringList countLine(const DeadlineSearch &search, DeadlineKind kind)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    const DeadlineSearch::Counts counts = search.counts(kind);
    return {info.title,          QStringLiteral("全件"),           QString::number(counts.all),
            caption(info.doneCaption), QString::number(counts.done), caption(info.openCaption),
            QString::number(counts.open)};
}

QByteArray asText(const DeadlineSearch &search, const Options &options)
{
    QString out = QStringLiteral("期間 ") + search.periodLabel() + u'\n';
    for (DeadlineKind kind : options.kinds) {
        const QStringList counts = countLine(search, kind);
        out += u'\n' + counts.at(0) + u'\n';
        for (int i = 1; i + 1 < counts.size(); i += 2)
            out += QStringLiteral("  %1 %2").arg(counts.at(i), counts.at(i + 1));
        if (options.shown != DeadlineSearch::Show::All) {
            const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
            out += QStringLiteral("  （一覧は%1のみ）")
                       .arg(caption(options.shown == DeadlineSearch::Show::Done ? info.doneCaption : info.openCaption));
        }
        out += u'\n';
        const RowSet *rows = search.list(kind);
        out += rows->columns().join(u'\t') + u'\n';
        for (int r = 0; r < rows->count(); ++r)
            out += RowSetCsv::displayedRow(*rows, r).join(u'\t') + u'\n';
    }
    return out.toUtf8();
}

QByteArray asCsv(const DeadlineSearch &search, const Options &options)
{
    CsvText csv;
    csv.addLine({QStringLiteral("期間"), search.periodLabel()});
    for (DeadlineKind kind : options.kinds) {
        csv.addEmptyLine();
        csv.addLine(countLine(search, kind));
        const RowSet *rows = search.list(kind);
        csv.addLine(rows->columns());
        for (int r = 0; r < rows->count(); ++r)
            csv.addLine(RowSetCsv::displayedRow(*rows, r));
    }
    return csv.bytes();
}

// Values as stored (dates yyyy-mm-dd), absent ones null.
QByteArray asJson(const DeadlineSearch &search, const Options &options)
{
    QJsonArray kinds;
    for (DeadlineKind kind : options.kinds) {
        const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
        const DeadlineSearch::Counts counts = search.counts(kind);
        const RowSet *rows = search.list(kind);
        QJsonArray listed;
        for (int r = 0; r < rows->count(); ++r) {
            QJsonObject row;
            for (int c = 0; c < rows->columns().size(); ++c) {
                const QVariant value = rows->valueAt(r, c);
                row.insert(rows->columns().at(c), value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
            }
            listed.append(row);
        }
        kinds.append(QJsonObject{{"kind", QLatin1String(kindName(kind))},
                                 {"title", info.title},
                                 {"counts", QJsonObject{{"all", counts.all}, {"done", counts.done}, {"open", counts.open}}},
                                 {"columns", QJsonArray::fromStringList(rows->columns())},
                                 {"rows", listed}});
    }
    const QJsonObject period{{"start", search.start().toString(Qt::ISODate)},
                             {"end", search.end().toString(Qt::ISODate)},
                             {"label", search.periodLabel()}};
    return QJsonDocument(QJsonObject{{"period", period}, {"shown", shownName(options.shown)}, {"kinds", kinds}}).toJson();
}

} // namespace

const char *DeadlinesCommand::usage()
{
    return kUsage;
}

namespace {

// The period of the options on the search, and their database connected.
bool openSearch(const Options &options, DeadlineSearch &search, QString *error)
{
    const bool period = options.within
                            ? search.setPeriodFromCount(options.within->first, options.within->second, SystemClock().today(), error)
                            : search.setPickedPeriod(options.range->first, options.range->second, error);
    if (!period) {
        *error = QStringLiteral("bad period: ") + *error;
        return false;
    }
    return DatabaseOption::open(options.database, error);
}

} // namespace

int DeadlinesCommand::runReport(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no list given: exam, intermediate or annuity"));
    std::optional<DeadlineKind> kind;
    for (DeadlineKind k : DeadlineKindInfo::all()) {
        if (arguments.first() == QLatin1String(kindName(k)))
            kind = k;
    }
    if (!kind)
        return usageError(QStringLiteral("unknown list '%1': exam, intermediate or annuity").arg(arguments.first()));
    QStringList rest = arguments.mid(1);
    const qsizetype pdfAt = rest.indexOf(QStringLiteral("--pdf"));
    if (pdfAt < 0 || pdfAt + 1 >= rest.size())
        return usageError(QStringLiteral("--pdf FILE is needed"));
    const QString pdf = rest.at(pdfAt + 1);
    rest.remove(pdfAt, 2);
    Options options;
    const QString wrong = parse(rest, &options);
    if (!wrong.isEmpty())
        return usageError(wrong);

    DeadlineSearch search(Connection::name);
    QString error;
    if (!openSearch(options, search, &error)) {
        printError(error);
        return kFailed;
    }
    bool made = search.run(0, QString(), &error) && search.show(*kind, options.shown, &error);
    if (made) {
        const Report report = Report::simple(*kind, search.list(*kind), search.description(0, QString()), SystemClock().today());
        made = ReportPdf::write(report, pdf, &error);
    }
    search.clear();
    Connection::close();
    if (!made) {
        printError(QStringLiteral("no report: ") + error);
        return kFailed;
    }
    return 0;
}

int DeadlinesCommand::run(const QStringList &arguments)
{
    Options options;
    const QString wrong = parse(arguments, &options);
    if (!wrong.isEmpty())
        return usageError(wrong);

    DeadlineSearch search(Connection::name);
    QString error;
    if (!openSearch(options, search, &error)) {
        printError(error);
        return kFailed;
    }
    bool searched = search.run(0, QString(), &error);
    if (options.shown != DeadlineSearch::Show::All) {
        for (DeadlineKind kind : options.kinds)
            searched = searched && search.show(kind, options.shown, &error);
    }
    QByteArray output;
    if (searched && options.format == QStringLiteral("ics")) {
        const QList<DeadlineKind> kinds(options.kinds.begin(), options.kinds.end());
        const std::optional<QList<DeadlineEvent>> events = DeadlineEvents::collect(search, kinds, Connection::name, &error);
        searched = events.has_value();
        if (events)
            output = ICalendarWriter::write(*events, options.alarmDays, QDateTime::currentDateTimeUtc());
    } else if (searched) {
        if (options.format == QStringLiteral("csv"))
            output = asCsv(search, options);
        else if (options.format == QStringLiteral("json"))
            output = asJson(search, options);
        else
            output = asText(search, options);
    }
    // The lists are dropped before the connection goes.
    search.clear();
    Connection::close();
    if (!searched) {
        printError(QStringLiteral("the search failed: ") + error);
        return kFailed;
    }
    CliExit::print(output);
    return 0;
}
