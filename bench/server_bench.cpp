// The same work on a register on a PostgreSQL server (over its Unix socket) and in the SQLite
// file it was copied from: the start-up path, the deadline search and a field search step, each
// the best of its runs, with the server's time as a ratio to the file's; then, on the mature
// profile, the deadline search over 3 months, 1 year and 31 years, and the 31-year list of all
// kinds as harvelon-cli writes it in CSV. Usage: server_bench SERVER_ADDRESS [RUNS],
// SERVER_ADDRESS naming a database the role may create databases from (bench/run.sh starts a
// throwaway server and gives its address). Each sample register is copied onto the server
// once, into a database of its own, and reused.

#include "BenchTiming.h"
#include "CliRun.h"
#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/RegisterCopy.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/ValueText.h"
#include "deadlines/DeadlineSearch.h"
#include "files/DatabaseAddress.h"
#include "files/SqlName.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {

const double kTargetRatio = 2.0;
// A tighter ratio, used just for the 31-year CSV list.
const double kTargetLongListRatio = 1.5;
// An absolute limit on the server's start-up, which must stay below it besides keeping the ratio.
const double kTargetStartupSeconds = 1.0;

QTextStream out(stdout);

// The sample on the server: made once by copying the file, then reused.
QString serverSample(const QString &admin, const QString &file, const QString &database)
{
    // Only the path of the given address is replaced, so the copy is reached with the same host,
    // role and options: a path of /postgres becomes /harvelon_bench_sample.
    QUrl url(admin);
    url.setPath(u'/' + database);
    const QString address = url.toString();
    QString error;
    // Being able to open the register is the whole test for reuse; its rows are not compared with
    // the file's. Each sample therefore needs a database name of its own.
    if (Connection::open(RegisterLocation::of(address), &error)) {
        Connection::close();
        return address;
    }
    {
        // The inner block ends the lives of the handle and the query before removeDatabase below,
        // because Qt wants no QSqlDatabase or QSqlQuery left on a connection that is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        const auto parsed = DatabaseAddress::parse(admin, &error);
        Timing::require(parsed.has_value(), QStringLiteral("server address"), error);
        parsed->applyTo(db);
        Timing::require(db.open(), QStringLiteral("server"), db.lastError().text());
        QSqlQuery query(db);
        // Clears away a database of that name that exists but did not open as a register, which
        // would make CREATE DATABASE fail. The name goes in unquoted and PostgreSQL folds such
        // names to lower case, so callers must pass a lower-case name for it to match the path of
        // the address.
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        Timing::require(query.exec(QStringLiteral("CREATE DATABASE %1").arg(database)), QStringLiteral("create database"),
                        query.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    Timing::require(RegisterCopy::run(RegisterLocation::of(file), RegisterLocation::of(address), &error).has_value(), QStringLiteral("copy onto the server"), error);
    // A register in use is measured, not one just filled: the server's autovacuum marks the
    // pages of a table filled in one go as visible to all within a minute or so, and only then
    // can an index be read without the table's rows.
    Timing::require(Connection::open(RegisterLocation::of(address), &error), QStringLiteral("open the copy"), error);
    // PostgreSQL refuses VACUUM inside a transaction block, so each table gets a statement of its
    // own outside any transaction. A reused copy has returned long before this point.
    for (const Schema::Table &table : Schema::tables()) {
        QSqlQuery vacuum(Connection::database());
        Timing::require(vacuum.exec(QStringLiteral("VACUUM ") + SqlName::quoted(table.name, SqlDialect::Postgres)), QStringLiteral("vacuum"),
                        vacuum.lastError().text());
    }
    Connection::close();
    return address;
}

// Opens the register, shows its first record and closes it again, so that every run pays for
// connecting. The caller must not hold the connection open.
Timing startup(const QString &where)
{
    QString error;
    Timing took;
    {
        // Making and destroying the selection stay outside the timing, and the block makes sure it
        // is gone before the connection closes under it.
        Selection selection(Connection::name);
        took = Timing::of([&] {
            Timing::require(Connection::open(RegisterLocation::of(where), &error), QStringLiteral("open"), error);
            Timing::require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
            const RowSet *rows = selection.rows();
            // Formats every column of the current record as a window would show it, so the reading
            // of the values counts too; the texts themselves are dropped.
            QStringList shown;
            for (int c = 0; c < rows->columns().size(); ++c)
                shown.append(ValueText::display(rows->columns().at(c), rows->valueAt(rows->position(), c)));
        });
    }
    Connection::close();
    return took;
}

// The best times on one engine, with two results beside them, stepRows and intermediate, which
// main compares between the engines before it trusts the ratios.
struct Figures
{
    Timing startup;
    Timing deadlines;
    Timing step;
    int stepRows = 0;
    DeadlineSearch::Counts intermediate;
};

Figures measure(const QString &where, int runs)
{
    Figures f;
    startup(where); // untimed: caches warm on both sides
    // startup returns its own timing, so it is not wrapped in Timing::of, which would add the
    // closing of the connection. It also has to finish before the connection is opened for the
    // searches below.
    f.startup = Timing::bestOf(runs, [&] { return startup(where); });
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(where), &error), QStringLiteral("open"), error);
    {
        DeadlineSearch search(Connection::name);
        // Counting from three months before the samples' last day, and not from the real date,
        // keeps the work the same whenever the bench is run.
        const QDate today = SampleCaseMaker::lastDay().addMonths(-3);
        f.deadlines = Timing::bestOf(runs, [&] {
            return Timing::of([&] {
                Timing::require(search.setPeriodFromCount(QStringLiteral("3"), QStringLiteral("月"), today, &error),
                                QStringLiteral("period"), error);
                Timing::require(search.run(0, QString(), &error), QStringLiteral("deadline search"), error);
            });
        });
        f.intermediate = search.counts(DeadlineKind::Intermediate);

        Selection selection(Connection::name);
        const ExtractionStep step = ExtractionStep::textStep(QStringLiteral("特許出願人"), QStringLiteral("電機　化学"),
                                                             ExtractionStep::Match::Contains);
        f.step = Timing::bestOf(runs, [&] {
            // Untimed, but needed in each run: without it the second run would narrow the result
            // of the first instead of all applications.
            Timing::require(selection.resetAll(&error), QStringLiteral("all applications"), error);
            return Timing::of([&] {
                Timing::require(selection.narrow(step.condition(), step.description(), &error), QStringLiteral("step"), error);
                selection.rows()->sort(QStringLiteral("出願ID"));
            });
        });
        f.stepRows = selection.matchCount();
    }
    Connection::close();
    return f;
}

// name is a plain pointer that Period does not own; main fills it with string literals, and it is
// read as Latin-1.
struct Period
{
    const char *name;
    QDate from;
    QDate to;
};

// The deadline search over each period, with the numbers it found, which both engines must share.
QList<Timing> measurePeriods(const QString &where, const QList<Period> &periods, int runs, QList<int> *found)
{
    QList<Timing> timings;
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(where), &error), QStringLiteral("open"), error);
    {
        DeadlineSearch search(Connection::name);
        for (const Period &period : periods) {
            // One body serves both the warming run and the timed ones, so the two cannot drift
            // apart.
            const auto whole = [&] {
                search.setPeriod(period.from, period.to);
                Timing::require(search.run(0, QString(), &error), QStringLiteral("deadline search"), error);
            };
            whole(); // untimed: caches warm
            timings.append(Timing::bestOf(runs, [&] { return Timing::of(whole); }));
            // Adds three numbers for each kind, period after period, so two lists made from the
            // same periods can be compared with ==. The caller passes an empty list.
            for (DeadlineKind kind : DeadlineKindInfo::all()) {
                const DeadlineSearch::Counts c = search.counts(kind);
                *found << c.all << c.done << c.open;
            }
        }
    }
    Connection::close();
    return timings;
}

// Prints one comparison and returns whether it met its targets. Wall time is used because a
// PostgreSQL server works in processes of its own, whose CPU time is not this one's. A
// limitSeconds of 0 means no absolute limit. With a limit of 1 s, a file time of 0.60 s and a
// server time of 1.05 s give a ratio of 1.75, within 2.0, yet the line misses.
bool line(const char *what, const Timing &file, const Timing &server, double limitSeconds = 0, double targetRatio = kTargetRatio)
{
    // The floor of a microsecond avoids a division by zero when the file's time is too short to
    // register.
    const double ratio = server.wall / std::max(file.wall, 1e-6);
    const bool met = ratio <= targetRatio && (limitSeconds <= 0 || server.wall < limitSeconds);
    out << what << "\n    file   " << file.ms() << "\n    server " << server.ms() << "\n    ratio  "
        << QString::number(ratio, 'f', 2) << "x wall (target " << targetRatio << "x"
        << (limitSeconds > 0 ? QStringLiteral(", under %1 s").arg(limitSeconds) : QString()) << "): "
        << Timing::verdict(met) << "\n";
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "usage: server_bench SERVER_ADDRESS [RUNS]\n");
        return 2;
    }
    // Text that is not a number converts to 0 and is raised to 1 run; with no argument there are
    // 5.
    const int runs = app.arguments().size() > 2 ? std::max(1, app.arguments().at(2).toInt()) : 5;
    try {
        QString error;
        const QString file = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Today, &error);
        Timing::require(!file.isEmpty(), QStringLiteral("sample database"), error);
        const QString server = serverSample(app.arguments().at(1), file, QStringLiteral("harvelon_bench_sample"));
        out << "applications: " << SampleDatabase::applicationCount(file) << "; best of " << runs << " runs\n";
        const Figures onFile = measure(file, runs);
        const Figures onServer = measure(server, runs);
        // Times are worth comparing only for equal results, so a difference ends the bench with
        // exit code 1 before any ratio is printed.
        Timing::require(onFile.stepRows == onServer.stepRows && onFile.intermediate.all == onServer.intermediate.all,
                        QStringLiteral("comparison"), QStringLiteral("the engines found different rows"));
        bool met = line("start-up (open, all applications, first record shown)", onFile.startup, onServer.startup,
                        kTargetStartupSeconds);
        // line stands before && met on purpose: the other way round, one missed target would keep
        // the later lines from being printed.
        met = line("deadline search (3 months, counts and the three lists)", onFile.deadlines, onServer.deadlines) && met;
        met = line(qPrintable(QStringLiteral("field search step 特許出願人 * 電機 or 化学 (%1 rows), sorted").arg(onFile.stepRows)),
                   onFile.step, onServer.step) && met;

        const QString matureFile = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Mature, &error);
        Timing::require(!matureFile.isEmpty(), QStringLiteral("sample database"), error);
        const QString matureServer = serverSample(app.arguments().at(1), matureFile, QStringLiteral("harvelon_bench_mature"));
        const QDate today = SampleCaseMaker::lastDay().addMonths(-3);
        // The first two periods start at the same day as the search in measure; the last is fixed,
        // from the start of 2000 to the end of 2030, which makes 31 calendar years.
        const QList<Period> periods{{"3 months", today, today.addMonths(3)},
                                    {"1 year", today, today.addYears(1)},
                                    {"31 years", QDate(2000, 1, 1), QDate(2030, 12, 31)}};
        out << "\nmature profile: " << SampleDatabase::applicationCount(matureFile) << " applications\n";
        QList<int> foundOnFile;
        QList<int> foundOnServer;
        const QList<Timing> periodsOnFile = measurePeriods(matureFile, periods, runs, &foundOnFile);
        const QList<Timing> periodsOnServer = measurePeriods(matureServer, periods, runs, &foundOnServer);
        Timing::require(foundOnFile == foundOnServer, QStringLiteral("comparison"), QStringLiteral("the engines found different deadlines"));
        // The timings come back in the order of periods, so one index serves all three lists.
        for (int p = 0; p < periods.size(); ++p) {
            met = line(qPrintable(QStringLiteral("deadline search, %1 from %2 (counts and the three lists)")
                                      .arg(QLatin1String(periods[p].name), periods[p].from.toString(Qt::ISODate))),
                       periodsOnFile[p], periodsOnServer[p])
                  && met;
        }
        // where may be a file path or a server address, as --db is given either. CliRun::of hands
        // back a timing itself, so bestOf takes it directly.
        const auto longList = [&](const QString &where) {
            const QStringList command{QStringLiteral("deadlines"), QStringLiteral("--db"), where, QStringLiteral("--from"), QStringLiteral("2000/1/1"),
                                      QStringLiteral("--to"), QStringLiteral("2030/12/31"), QStringLiteral("--format"), QStringLiteral("csv")};
            CliRun::of(command); // untimed: caches warm
            return Timing::bestOf(runs, [&] { return CliRun::of(command); });
        };
        const Timing csvOnFile = longList(matureFile);
        const Timing csvOnServer = longList(matureServer);
        // The 0 stands for no limit in seconds and is there only to reach the ratio argument after
        // it.
        met = line("harvelon-cli deadlines --from 2000/1/1 --to 2030/12/31 --format csv (all kinds)", csvOnFile, csvOnServer, 0,
                   kTargetLongListRatio)
              && met;
        // A missed target shows in this text alone: the exit code stays 0 once everything has been
        // measured, 1 is for an error and 2 for wrong usage.
        out << (met ? "all targets met\n" : "a target was MISSED\n");
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "server_bench: %s\n", e.what());
        return 1;
    }
}
