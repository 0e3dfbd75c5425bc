// The deadline search as the list window runs it (nine counts and three lists) set against the
// twelve statements the deadline lists are written as, translated, stepped through SQLite's C
// interface in the same process, and against the three statements the search itself runs.
// Measured on 32,767 applications of today's profile and of the mature profile (5 events and 10
// annuities each), with the indexes that connecting gives every database.
// Last, the 31-year list of all kinds as harvelon-cli writes it in CSV, on the mature profile,
// set against the three list statements as the deadline lists are written (each DISTINCT over
// the joined tables), stepped through sqlite3 with every column read.
// Usage: deadline_bench [RUNS]. The sample databases are made once in the temporary folder and
// reused.

#include "BareSqlite.h"
#include "BenchTiming.h"
#include "CliRun.h"
#include "SampleDatabase.h"
#include "common/AddPeriod.h"
#include "common/JapaneseDate.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "deadlines/DeadlineSearch.h"
#include "records/JoinedQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <thread>

namespace {

const double kTargetRatio = 1.0;
const double kTargetCsvRatio = 2.0;
const double kTargetSeconds = 0.5;
// Three months from a day shortly before the end of the sample's history, as the list window
// searches when it opens: deadlines both done and still open fall in it.
const QString kCount = QStringLiteral("3");
const QString kUnit = QStringLiteral("月");

QTextStream out(stdout);

QDate today()
{
    return SampleCaseMaker::lastDay().addMonths(-3);
}

struct Statement
{
    QByteArray sql;
    bool list;                      // a list reads every column; a count only steps
    DeadlineSearch::Counts *counts; // where its numbers go: all, or all, done and open
    int *number;                    // a count of the twelve: which of the numbers it gives
    QByteArray doneColumn;          // a list whose rows it counts as done or open by this column
};

// The statements of the search at filter level 0, stepped through SQLite's C interface: either
// the twelve as the deadline lists are written (for each kind "select distinct" with its count
// list, the same with the done and with the open condition appended, and "select distinct" with
// its list list, over the joined tables), or the three that DeadlineSearch runs (each kind's
// list, whose rows are its counts too).
struct BareSearch
{
    std::array<DeadlineSearch::Counts, 3> counts;
    std::array<int, 3> listed{};
    QList<Statement> statements;

    BareSearch(const QDate &start, const QDate &end, bool twelve)
    {
        for (DeadlineKind kind : DeadlineKindInfo::all()) {
            const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
            DeadlineSearch::Counts *c = &counts[int(kind)];
            if (twelve) {
                // The count list is the list list's first four columns.
                const QString count = QStringLiteral("select distinct ") + info.listList.section(QStringLiteral(", "), 0, 3) + tail(info, start, end);
                add(count, false, c, &c->all);
                add(count + info.doneCondition, false, c, &c->done);
                add(count + info.openCondition, false, c, &c->open);
            }
        }
        for (DeadlineKind kind : DeadlineKindInfo::all()) {
            const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
            if (twelve) {
                add(QStringLiteral("select distinct ") + info.listList + tail(info, start, end), true, nullptr, &listed[int(kind)]);
            } else {
                add(DeadlineSearch::listStatement(kind, DeadlineSearch::readTail(kind, tail(info, start, end)), QString()), true,
                    &counts[int(kind)], &listed[int(kind)], info.doneColumn.toUtf8());
            }
        }
    }

    static QString tail(const DeadlineKindInfo &info, const QDate &start, const QDate &end)
    {
        return JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + info.dateColumn + QStringLiteral(" Between ")
               + JapaneseDate::sqlLiteral(start) + QStringLiteral(" AND ") + JapaneseDate::sqlLiteral(end);
    }

    void add(const QString &statement, bool list, DeadlineSearch::Counts *counted, int *number, const QByteArray &doneColumn = {})
    {
        QString error;
        const QString sql = StatementTranslator::translate(statement, &error);
        Timing::require(!sql.isEmpty(), QStringLiteral("translate"), error);
        statements.append({sql.toUtf8(), list, counted, number, doneColumn});
    }

    void run(sqlite3 *db)
    {
        for (const Statement &s : statements) {
            sqlite3_stmt *statement = BareSqlite::prepared(db, s.sql);
            const int width = sqlite3_column_count(statement);
            int done = -1;
            for (int c = 0; c < width && !s.doneColumn.isEmpty(); ++c) {
                if (s.doneColumn == sqlite3_column_name(statement, c))
                    done = c;
            }
            DeadlineSearch::Counts counts;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++counts.all;
                if (done >= 0)
                    ++(sqlite3_column_type(statement, done) == SQLITE_NULL ? counts.open : counts.done);
                if (!s.list)
                    continue;
                for (int c = 0; c < width; ++c)
                    sqlite3_column_text(statement, c);
            }
            sqlite3_finalize(statement);
            *s.number = counts.all;
            if (done >= 0)
                *s.counts = counts;
        }
    }
};

struct Result
{
    Timing search;
    Timing twelve;
    Timing three;
    std::array<DeadlineSearch::Counts, 3> counts;
    std::array<int, 3> listed{};
};

Result measure(const QString &path, int runs)
{
    Result result;
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(path), &error), QStringLiteral("open"), error);
    // The bare statements run on the very connection that the search uses.
    sqlite3 *db = BareSqlite::handleOf(Connection::database());
    {
        DeadlineSearch search(Connection::name);
        const auto whole = [&] {
            Timing::require(search.setPeriodFromCount(kCount, kUnit, today(), &error), QStringLiteral("period"), error);
            Timing::require(search.run(0, QString(), &error), QStringLiteral("search"), error);
        };
        const QDate end = *Add_period(today(), kCount.toInt(), kUnit);
        BareSearch twelve(today(), end, true);
        BareSearch three(today(), end, false);
        // Untimed runs first, so that every side reads from the page cache.
        whole();
        twelve.run(db);
        three.run(db);
        result.search = Timing::bestOf(runs, [&] { return Timing::of(whole); });
        result.twelve = Timing::bestOf(runs, [&] { return Timing::of([&] { twelve.run(db); }); });
        result.three = Timing::bestOf(runs, [&] { return Timing::of([&] { three.run(db); }); });

        // The search found what its statements find. (The twelve tell deadlines apart by the
        // listed values alone, so that two applications sharing a docket and their dates are
        // one row there: their numbers are not the search's.)
        for (DeadlineKind kind : DeadlineKindInfo::all()) {
            const int k = int(kind);
            const DeadlineSearch::Counts c = search.counts(kind);
            const DeadlineSearch::Counts &b = three.counts[k];
            Timing::require(c.all == b.all && c.done == b.done && c.open == b.open && search.list(kind)->count() == three.listed[k],
                            QStringLiteral("comparison"), DeadlineKindInfo::of(kind).title + QStringLiteral(" differs"));
            result.counts[k] = c;
            result.listed[k] = three.listed[k];
        }
    }
    Connection::close();
    return result;
}

// The three list statements over a period, each as written: "select distinct" and the kind's
// list over the joined tables, every column of every row read.
Timing bareLists(const QString &path, const QDate &start, const QDate &end, int runs)
{
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(path), &error), QStringLiteral("open"), error);
    sqlite3 *db = BareSqlite::handleOf(Connection::database());
    QList<QByteArray> statements;
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        const DeadlineKindInfo &info = DeadlineKindInfo::of(kind);
        const QString sql = StatementTranslator::translate(QStringLiteral("select distinct ") + info.listList + BareSearch::tail(info, start, end), &error);
        Timing::require(!sql.isEmpty(), QStringLiteral("translate"), error);
        statements.append(sql.toUtf8());
    }
    const auto run = [&] {
        for (const QByteArray &sql : std::as_const(statements)) {
            sqlite3_stmt *statement = BareSqlite::prepared(db, sql);
            const int width = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < width; ++c)
                    sqlite3_column_text(statement, c);
            }
            sqlite3_finalize(statement);
        }
    };
    run();
    const Timing took = Timing::bestOf(runs, [&] { return Timing::of(run); });
    Connection::close();
    return took;
}

QString countsText(const Result &r)
{
    QStringList parts;
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        const DeadlineSearch::Counts &c = r.counts[int(kind)];
        parts.append(QStringLiteral("%1 %2 (%3 done, %4 open, %5 listed)")
                         .arg(DeadlineKindInfo::of(kind).title)
                         .arg(c.all)
                         .arg(c.done)
                         .arg(c.open)
                         .arg(r.listed[int(kind)]));
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = app.arguments().size() > 1 ? std::max(1, app.arguments().at(1).toInt()) : 5;
    bool allMet = true;
    try {
        out << "Qt " << qVersion() << ", SQLite " << sqlite3_libversion() << ", " << std::thread::hardware_concurrency()
            << " hardware threads, best of " << runs << " runs\n"
            << "period: " << kCount << kUnit << " from " << JapaneseDate::written(today()) << "\n";
        for (const auto profile : {SampleCaseMaker::Profile::Today, SampleCaseMaker::Profile::Mature}) {
            const bool mature = profile == SampleCaseMaker::Profile::Mature;
            QString error;
            const QString sample = SampleDatabase::cached(Schema::maxApplications, profile, &error);
            Timing::require(!sample.isEmpty(), QStringLiteral("sample database"), error);
            out << "\n" << (mature ? "mature profile" : "today's profile") << ": "
                << SampleDatabase::applicationCount(sample) << " applications, " << QFileInfo(sample).size() / 1024 << " KiB\n";
            {
                const Result r = measure(sample, runs);
                const Timing ratio{r.search.wall / r.twelve.wall, r.search.cpu / r.twelve.cpu};
                const Timing overhead{r.search.wall / r.three.wall, r.search.cpu / r.three.cpu};
                const bool ratioMet = ratio.cpu <= kTargetRatio;
                const bool timeMet = !mature || r.search.wall < kTargetSeconds;
                allMet = allMet && ratioMet && timeMet;
                out << "    " << countsText(r) << "\n"
                    << "    (a) DeadlineSearch, nine counts and three lists     " << r.search.ms() << "\n"
                    << "    (b) the twelve statements through sqlite3          " << r.twelve.ms() << "\n"
                    << "    (c) the three statements (a) runs, through sqlite3 " << r.three.ms() << "\n"
                    << "    ratio (a)/(b)  " << QString::number(ratio.wall, 'f', 2) << "x wall  "
                    << QString::number(ratio.cpu, 'f', 2) << "x CPU   target at most " << kTargetRatio << "x: "
                    << Timing::verdict(ratioMet) << " (CPU)";
                if (mature)
                    out << "; under " << kTargetSeconds << " s: " << Timing::verdict(timeMet) << " (wall)";
                out << "\n    ratio (a)/(c)  " << QString::number(overhead.wall, 'f', 2) << "x wall  "
                    << QString::number(overhead.cpu, 'f', 2) << "x CPU   (the cost of Qt SQL and the row sets)";
                out << "\n";
            }
        }
        QString error;
        const QString mature = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Mature, &error);
        Timing::require(!mature.isEmpty(), QStringLiteral("sample database"), error);
        const QDate from(2000, 1, 1);
        const QDate to(2030, 12, 31);
        const QStringList command{QStringLiteral("deadlines"), QStringLiteral("--db"), mature, QStringLiteral("--from"), QStringLiteral("2000/1/1"),
                                  QStringLiteral("--to"), QStringLiteral("2030/12/31"), QStringLiteral("--format"), QStringLiteral("csv")};
        CliRun::of(command); // untimed: the file in the page cache
        const Timing csv = Timing::bestOf(runs, [&] { return CliRun::of(command); });
        const Timing bare = bareLists(mature, from, to, runs);
        const double ratio = csv.wall / bare.wall;
        const bool csvMet = ratio <= kTargetCsvRatio;
        allMet = allMet && csvMet;
        out << "\nmature profile, " << JapaneseDate::written(from) << " to " << JapaneseDate::written(to) << ", all kinds\n"
            << "    (d) harvelon-cli deadlines --format csv               " << csv.ms() << "\n"
            << "    (e) the three list statements through sqlite3       " << bare.ms() << "\n"
            << "    ratio (d)/(e)  " << QString::number(ratio, 'f', 2) << "x wall  target at most " << kTargetCsvRatio << "x: "
            << Timing::verdict(csvMet) << "\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "deadline_bench: %s\n", e.what());
        return 1;
    }
    out << "\ntargets: " << Timing::verdict(allMet) << "\n";
    return 0;
}
