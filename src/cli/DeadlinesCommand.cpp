#include "cli/DeadlinesCommand.h"

#include "cli/CliOutput.h"
#include "cli/DeadlineOptions.h"
#include "cli/StreamedOutput.h"
#include "common/CsvText.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"
#include "deadlines/DeadlineEvents.h"
#include "deadlines/LegalDeadlineColumn.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ICalendarWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const char kUsage[] =
    "usage: harvelon-cli deadlines [--db PATH|ADDRESS] (--within COUNT UNIT | --from DATE --to DATE)\n"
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
    "  for an installed program in $XDG_DATA_HOME/Harvelon (~/.local/share/Harvelon).\n";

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

void writeText(const DeadlineSearch &search, const DeadlineOptions &options, StreamedOutput &output)
{
    output.write((QStringLiteral("期間 ") + search.periodLabel() + u'\n').toUtf8());
    for (DeadlineKind kind : options.kinds) {
        const QStringList counts = countLine(search, kind);
        QString head = u'\n' + counts.at(0) + u'\n';
        for (int i = 1; i + 1 < counts.size(); i += 2)
            head += QStringLiteral("  %1 %2").arg(counts.at(i), counts.at(i + 1));
        if (options.shown != DeadlineSearch::Show::All) {
            const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
            head += QStringLiteral("  （一覧は%1のみ）")
                        .arg(caption(options.shown == DeadlineSearch::Show::Done ? info.doneCaption : info.openCaption));
        }
        const RowSet *rows = search.list(kind);
        head += u'\n' + LegalDeadlineColumn::columns(*rows).join(u'\t') + u'\n';
        output.write(head.toUtf8());
        for (int r = 0; r < rows->count(); ++r)
            output.write((LegalDeadlineColumn::displayedRow(*rows, r, kind).join(u'\t') + u'\n').toUtf8());
    }
}

void writeCsv(const DeadlineSearch &search, const DeadlineOptions &options, StreamedOutput &output)
{
    CsvText csv([&output](const QByteArray &line) { output.write(line); });
    csv.addLine({QStringLiteral("期間"), search.periodLabel()});
    for (DeadlineKind kind : options.kinds) {
        csv.addEmptyLine();
        csv.addLine(countLine(search, kind));
        const RowSet *rows = search.list(kind);
        csv.addLine(LegalDeadlineColumn::columns(*rows));
        for (int r = 0; r < rows->count(); ++r)
            csv.addLine(LegalDeadlineColumn::displayedRow(*rows, r, kind));
    }
}

// A row of a list as it stands in the document: an object four levels deep.
QByteArray jsonRow(const RowSet &rows, int r, DeadlineKind kind)
{
    QJsonObject row;
    for (int c = 0; c < rows.columns().size(); ++c) {
        const QVariant value = rows.valueAt(r, c);
        row.insert(rows.columns().at(c), value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
    }
    const QDate legal = LegalDeadlineColumn::ofRow(rows, r, kind);
    row.insert(LegalDeadlineColumn::name(), legal.isValid() ? QJsonValue(legal.toString(Qt::ISODate)) : QJsonValue());
    // A text of the document never holds a line break of its own (JSON escapes them), so every
    // line of the row's own document is indented by the depth of the rows.
    static const QByteArray depth(16, ' ');
    QByteArray text = QJsonDocument(row).toJson();
    text.chop(1);
    text.replace('\n', '\n' + depth);
    return depth + text;
}

// Values as stored (dates yyyy-mm-dd), absent ones null. The document is written around its
// rows: its frame is the document with every kind's rows empty, and each kind's rows are
// written in place of its empty array one by one, as the whole document would have them.
void writeJson(const DeadlineSearch &search, const DeadlineOptions &options, StreamedOutput &output)
{
    QJsonArray kinds;
    for (DeadlineKind kind : options.kinds) {
        const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
        const DeadlineSearch::Counts counts = search.counts(kind);
        kinds.append(QJsonObject{{"kind", DeadlineOptions::kindName(kind)},
                                 {"title", info.title},
                                 {"counts", QJsonObject{{"all", counts.all}, {"done", counts.done}, {"open", counts.open}}},
                                 {"columns", QJsonArray::fromStringList(LegalDeadlineColumn::columns(*search.list(kind)))},
                                 {"rows", QJsonArray()}});
    }
    const QJsonObject period{{"start", search.start().toString(Qt::ISODate)},
                             {"end", search.end().toString(Qt::ISODate)},
                             {"label", search.periodLabel()}};
    const QByteArray frame =
        QJsonDocument(QJsonObject{{"period", period}, {"shown", shownName(options.shown)}, {"kinds", kinds}}).toJson();
    static const QByteArray emptyRows("\"rows\": [\n            ]");
    qsizetype at = 0;
    for (DeadlineKind kind : options.kinds) {
        const qsizetype rowsAt = frame.indexOf(emptyRows, at);
        const RowSet &rows = *search.list(kind);
        const qsizetype opened = rowsAt + emptyRows.size() - 13; // after "[\n", before the indent of "]"
        output.write(frame.mid(at, opened - at));
        for (int r = 0; r < rows.count(); ++r)
            output.write(jsonRow(rows, r, kind) + (r + 1 < rows.count() ? ",\n" : "\n"));
        at = opened;
    }
    output.write(frame.mid(at));
}

} // namespace

QByteArray DeadlinesCommand::usage()
{
    return kUsage;
}

int DeadlinesCommand::run(const QStringList &arguments, CliOutput &out)
{
    DeadlineOptions options;
    const QString wrong = options.parse(arguments);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);

    DeadlineSearch search(Connection::name);
    QString error;
    bool searched = options.search(search, options.kinds, &error);
    QByteArray output;
    if (searched && options.format == QStringLiteral("ics")) {
        const QList<DeadlineKind> kinds(options.kinds.begin(), options.kinds.end());
        const std::optional<QList<DeadlineEvent>> events = DeadlineEvents::collect(search, kinds, Connection::name, &error);
        searched = events.has_value();
        if (!events)
            error = QStringLiteral("the search failed: ") + error;
        if (events)
            output = ICalendarWriter::write(*events, options.alarmDays, QDateTime::currentDateTimeUtc());
    } else if (searched) {
        // A row that cannot be read fails the command. Every list is read whole when the search
        // opens it, so the output, written as it is made, meets no row still to be read.
        std::vector<std::unique_ptr<RowSetReadWatch>> watches;
        for (DeadlineKind kind : options.kinds) {
            if (const RowSet *rows = search.list(kind))
                watches.push_back(std::make_unique<RowSetReadWatch>(*rows));
        }
        StreamedOutput streamed(out);
        if (options.format == QStringLiteral("csv"))
            writeCsv(search, options, streamed);
        else if (options.format == QStringLiteral("json"))
            writeJson(search, options, streamed);
        else
            writeText(search, options, streamed);
        streamed.flush();
        for (const auto &watch : watches) {
            if (watch->failed()) {
                searched = false;
                error = QStringLiteral("cannot read the deadlines: ") + watch->error();
                break;
            }
        }
    }
    // The lists are dropped before the connection goes.
    search.clear();
    Connection::close();
    if (!searched)
        return out.fail(error);
    out.print(output);
    return 0;
}
