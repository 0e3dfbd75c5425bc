#include "cli/DeadlinesCommand.h"

#include "cli/CliOutput.h"
#include "cli/DeadlineOptions.h"
#include "cli/StreamedOutput.h"
#include "common/CsvText.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetReadWatch.h"
#include "common/Failure.h"
#include "deadlines/DeadlineEvents.h"
#include "deadlines/DeadlineListReader.h"
#include "deadlines/LegalDeadlineColumn.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ICalendarWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <functional>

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

QStringList countLine(DeadlineKind kind, const DeadlineSearch::Counts &counts)
{
    const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
    return {info.title,          QStringLiteral("全件"),           QString::number(counts.all),
            caption(info.doneCaption), QString::number(counts.done), caption(info.openCaption),
            QString::number(counts.open)};
}

// A kind's list as the output writes it: its columns and counts, which come before its rows,
// and its rows already in the output's form.
struct WrittenList
{
    DeadlineKind kind;
    QStringList columns; // with 法定期限日 last
    DeadlineSearch::Counts counts;
    qsizetype rows = 0;
    std::function<void(StreamedOutput &)> writeRows;
};

// A row of a list as it stands in the JSON document: an object four levels deep.
QByteArray jsonRow(const QStringList &columns, const QVector<QVariant> &values, DeadlineKind kind)
{
    QJsonObject row;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QVariant &value = values.at(c);
        row.insert(columns.at(c), value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
    }
    const QDate legal = LegalDeadlineColumn::ofValues(columns, values, kind);
    row.insert(LegalDeadlineColumn::name(), legal.isValid() ? QJsonValue(legal.toString(Qt::ISODate)) : QJsonValue());
    // A text of the document never holds a line break of its own (JSON escapes them), so every
    // line of the row's own document is indented by the depth of the rows.
    static const QByteArray depth(16, ' ');
    QByteArray text = QJsonDocument(row).toJson();
    text.chop(1);
    text.replace('\n', '\n' + depth);
    return depth + text;
}

// Row number index of a list in the output's form (JSON rows after the first with the comma
// that parts them).
QByteArray rowBytes(const QString &format, const QStringList &columns, const QVector<QVariant> &values, DeadlineKind kind,
                    qsizetype index)
{
    if (format == QStringLiteral("csv"))
        return CsvText::line(LegalDeadlineColumn::displayedRow(columns, values, kind)).toUtf8();
    if (format == QStringLiteral("json"))
        return (index > 0 ? QByteArrayLiteral(",\n") : QByteArray()) + jsonRow(columns, values, kind);
    return (LegalDeadlineColumn::displayedRow(columns, values, kind).join(u'\t') + u'\n').toUtf8();
}

// The lists as the search holds them, sorted.
std::vector<WrittenList> heldLists(const DeadlineSearch &search, const DeadlineOptions &options)
{
    std::vector<WrittenList> lists;
    for (DeadlineKind kind : options.kinds) {
        const RowSet *rows = search.list(kind);
        WrittenList list{kind, LegalDeadlineColumn::columns(*rows), search.counts(kind), rows->count(), {}};
        list.writeRows = [rows, kind, &options](StreamedOutput &output) {
            QVector<QVariant> values(rows->columns().size());
            for (int r = 0; r < rows->count(); ++r) {
                for (qsizetype c = 0; c < values.size(); ++c)
                    values[c] = rows->valueAt(r, int(c));
                output.write(rowBytes(options.format, rows->columns(), values, kind, r));
            }
        };
        lists.push_back(std::move(list));
    }
    return lists;
}

// The lists read row by row in their order, each row written to the spool as it is read and
// counted there, since every list's counts stand before its rows. False with *error when a
// list cannot be read; nothing is written then.
bool spooledLists(const DeadlineSearch &search, const DeadlineOptions &options, QFile &spool, std::vector<WrittenList> *lists,
                  QString *error)
{
    for (DeadlineKind kind : options.kinds) {
        const std::unique_ptr<DeadlineListReader> reader = search.listReader(kind, error);
        if (!reader)
            return false;
        const qsizetype doneColumn = reader->columns().indexOf(DeadlineKindInfo::of(kind).doneColumn);
        const qint64 from = spool.pos();
        DeadlineSearch::Counts counts;
        qsizetype index = 0;
        while (reader->next()) {
            ++(doneColumn >= 0 && !reader->values().at(doneColumn).isNull() ? counts.done : counts.open);
            if (spool.write(rowBytes(options.format, reader->columns(), reader->values(), kind, index++)) < 0)
                return fail(error, QStringLiteral("cannot write the scratch file: ") + spool.errorString());
        }
        if (!reader->failure().isEmpty())
            return fail(error, reader->failure());
        counts.all = int(index);
        counts.filled = true;
        const qint64 to = spool.pos();
        WrittenList list{kind, LegalDeadlineColumn::columns(reader->columns()),
                         search.shown(kind) == DeadlineSearch::Show::All ? counts : search.counts(kind), index, {}};
        list.writeRows = [&spool, from, to](StreamedOutput &output) {
            spool.seek(from);
            for (qint64 at = from; at < to;) {
                const QByteArray piece = spool.read(std::min<qint64>(to - at, 1 << 20));
                if (piece.isEmpty())
                    break;
                output.write(piece);
                at += piece.size();
            }
        };
        lists->push_back(std::move(list));
    }
    if (!spool.flush())
        return fail(error, QStringLiteral("cannot write the scratch file: ") + spool.errorString());
    return true;
}

void writeText(const DeadlineSearch &search, const DeadlineOptions &options, const std::vector<WrittenList> &lists,
               StreamedOutput &output)
{
    output.write((QStringLiteral("期間 ") + search.periodLabel() + u'\n').toUtf8());
    for (const WrittenList &list : lists) {
        const QStringList counts = countLine(list.kind, list.counts);
        QString head = u'\n' + counts.at(0) + u'\n';
        for (int i = 1; i + 1 < counts.size(); i += 2)
            head += QStringLiteral("  %1 %2").arg(counts.at(i), counts.at(i + 1));
        if (options.shown != DeadlineSearch::Show::All) {
            const DeadlineKindInfo &info = DeadlineKindInfo::of(list.kind);
            head += QStringLiteral("  （一覧は%1のみ）")
                        .arg(caption(options.shown == DeadlineSearch::Show::Done ? info.doneCaption : info.openCaption));
        }
        head += u'\n' + list.columns.join(u'\t') + u'\n';
        output.write(head.toUtf8());
        list.writeRows(output);
    }
}

void writeCsv(const DeadlineSearch &search, const std::vector<WrittenList> &lists, StreamedOutput &output)
{
    CsvText csv([&output](const QByteArray &line) { output.write(line); });
    csv.addLine({QStringLiteral("期間"), search.periodLabel()});
    for (const WrittenList &list : lists) {
        csv.addEmptyLine();
        csv.addLine(countLine(list.kind, list.counts));
        csv.addLine(list.columns);
        list.writeRows(output);
    }
}

// Values as stored (dates yyyy-mm-dd), absent ones null. The document is written around its
// rows: its frame is the document with every kind's rows empty, and each kind's rows are
// written in place of its empty array one by one, as the whole document would have them.
void writeJson(const DeadlineSearch &search, const DeadlineOptions &options, const std::vector<WrittenList> &lists,
               StreamedOutput &output)
{
    QJsonArray kinds;
    for (const WrittenList &list : lists) {
        const DeadlineKindInfo &info = DeadlineKindInfo::of(list.kind);
        kinds.append(QJsonObject{{"kind", DeadlineOptions::kindName(list.kind)},
                                 {"title", info.title},
                                 {"counts", QJsonObject{{"all", list.counts.all}, {"done", list.counts.done}, {"open", list.counts.open}}},
                                 {"columns", QJsonArray::fromStringList(list.columns)},
                                 {"rows", QJsonArray()}});
    }
    const QJsonObject period{{"start", search.start().toString(Qt::ISODate)},
                             {"end", search.end().toString(Qt::ISODate)},
                             {"label", search.periodLabel()}};
    const QByteArray frame =
        QJsonDocument(QJsonObject{{"period", period}, {"shown", shownName(options.shown)}, {"kinds", kinds}}).toJson();
    static const QByteArray emptyRows("\"rows\": [\n            ]");
    qsizetype at = 0;
    for (const WrittenList &list : lists) {
        const qsizetype rowsAt = frame.indexOf(emptyRows, at);
        const qsizetype opened = rowsAt + emptyRows.size() - 13; // after "[\n", before the indent of "]"
        output.write(frame.mid(at, opened - at));
        list.writeRows(output);
        if (list.rows > 0)
            output.write("\n");
        at = opened;
    }
    output.write(frame.mid(at));
}

// Whether every list may be read row by row in the order of the list held; none, with
// *error, when the database cannot tell.
std::optional<bool> streamable(const DeadlineSearch &search, const DeadlineOptions &options, QString *error)
{
    for (DeadlineKind kind : options.kinds) {
        const std::optional<bool> fixed = search.datesInFixedForm(kind, error);
        if (!fixed || !*fixed)
            return fixed;
    }
    return true;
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
    const bool listed = options.format != QStringLiteral("ics");
    bool searched = options.search(search, options.kinds, &error, !listed);
    QByteArray output;
    if (searched && !listed) {
        const QList<DeadlineKind> kinds(options.kinds.begin(), options.kinds.end());
        const std::optional<QList<DeadlineEvent>> events = DeadlineEvents::collect(search, kinds, Connection::name, &error);
        searched = events.has_value();
        if (!events)
            error = QStringLiteral("the search failed: ") + error;
        if (events)
            output = ICalendarWriter::write(*events, options.alarmDays, QDateTime::currentDateTimeUtc());
    } else if (searched) {
        // A list whose deadlines are all dates is read row by row in their order and spooled,
        // so that memory stays bounded whatever the period; any other is held and sorted, as
        // the window sorts it.
        std::optional<bool> byRow = streamable(search, options, &error);
        if (!byRow)
            error = QStringLiteral("the search failed: ") + error;
        QTemporaryFile spool;
        std::vector<WrittenList> lists;
        std::vector<std::unique_ptr<RowSetReadWatch>> watches;
        if (byRow && *byRow && !spool.open()) {
            byRow.reset();
            error = QStringLiteral("cannot open a scratch file: ") + spool.errorString();
        }
        if (byRow && *byRow) {
            searched = spooledLists(search, options, spool, &lists, &error);
            if (!searched)
                error = QStringLiteral("cannot read the deadlines: ") + error;
        } else if (byRow) {
            searched = search.run(0, QString(), options.kinds, &error);
            if (!searched)
                error = QStringLiteral("the search failed: ") + error;
            // A row that cannot be read fails the command. Every list is read whole when the
            // search opens it, so the output, written as it is made, meets no row still to be read.
            for (DeadlineKind kind : options.kinds) {
                if (const RowSet *rows = searched ? search.list(kind) : nullptr)
                    watches.push_back(std::make_unique<RowSetReadWatch>(*rows));
            }
            if (searched)
                lists = heldLists(search, options);
        } else {
            searched = false;
        }
        if (searched) {
            StreamedOutput streamed(out);
            if (options.format == QStringLiteral("csv"))
                writeCsv(search, lists, streamed);
            else if (options.format == QStringLiteral("json"))
                writeJson(search, options, lists, streamed);
            else
                writeText(search, options, lists, streamed);
            streamed.flush();
        }
        for (const auto &watch : watches) {
            if (searched && watch->failed()) {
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
