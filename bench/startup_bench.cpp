// How long the program takes from opening its database to showing the first application of
// all applications, set against a bare SQLite scan of the same rows, and how much memory the
// selection costs. Usage: startup_bench [DATABASE]; without DATABASE a sample database of the
// largest register (32,767 applications) is made once in the temporary folder and reused.

#include "BareSqlite.h"
#include "BenchTiming.h"
#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/ValueText.h"
#include "files/FileCheck.h"
#include "records/Selection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <thread>

namespace {

const int kRuns = 7;
const double kTargetSeconds = 0.5;
// Reading the keys of the rows and the values of the rows shown must cost less than SQLite
// alone reading every value.
const double kTargetRatio = 1.0;
const double kTargetPeakMegabytes = 40.0;

QTextStream out(stdout);

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

QString sampleDatabase()
{
    QString error;
    const QString path = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Today, &error);
    Timing::require(!path.isEmpty(), QStringLiteral("sample database"), error);
    out << "sample database: " << path << "\n";
    return path;
}

// What the user waits for, as the program starts (DatabaseStartup): the connection, all
// applications sorted by 出願ID while the file's quick check runs beside them, the check's
// verdict, and every column of the first record in its display form. Its CPU time is the whole
// process's, the check's thread included. With Verdict::AtOpen, the check is waited for inside
// the open, as every other caller does.
Timing startupPath(const QString &path, Connection::Verdict verdict = Connection::Verdict::Later)
{
    QString error;
    Timing took;
    {
        Selection selection(Connection::name);
        took = Timing::of(
            [&] {
                Timing::require(Connection::open(RegisterLocation::of(path), &error, verdict), QStringLiteral("open"), error);
                Timing::require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
                Timing::require(Connection::takeVerdict(&error), QStringLiteral("verdict"), error);
                const RowSet *rows = selection.rows();
                QStringList shown;
                for (int c = 0; c < rows->columns().size(); ++c)
                    shown.append(ValueText::display(rows->columns().at(c), rows->valueAt(rows->position(), c)));
                Timing::require(!shown.isEmpty(), QStringLiteral("first record"), QStringLiteral("no columns"));
            },
            Timing::Cpu::Process);
    }
    Connection::close();
    return took;
}

// The floor: SQLite alone reading every column of every row as text.
Timing bareScan(const QString &path)
{
    qint64 bytes = 0;
    const Timing took = Timing::of(
        [&] {
            sqlite3 *db = nullptr;
            Timing::require(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
                    QStringLiteral("sqlite3_open_v2"), QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_stmt *statement = BareSqlite::prepared(db, QByteArrayLiteral("select rowid, * FROM 出願管理"));
            const int width = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < width; ++c) {
                    sqlite3_column_text(statement, c);
                    bytes += sqlite3_column_bytes(statement, c);
                }
            }
            sqlite3_finalize(statement);
            sqlite3_close(db);
        },
        Timing::Cpu::Process);
    Timing::require(bytes > 0, QStringLiteral("bare scan"), QStringLiteral("no data read"));
    return took;
}

struct Phases
{
    Timing open;      // with the quick check left running
    Timing fetch;     // RowSet::open of the same statement: the keys and the first page
    Timing sort;
    Timing show;
    Timing verdict;   // what is left of the check once the first record is shown
    Timing queryOnly; // QSqlQuery forward-only, value() of every column
    Timing check;     // the quick check alone, on its own thread, nothing beside it
};

// The start-up path taken apart, each phase the best of its runs.
Phases phases(const QString &path)
{
    const Timing never{1e9, 1e9};
    Phases best{never, never, never, never, never, never, never};
    for (int run = 0; run < kRuns; ++run) {
        QString error;
        Phases p;
        p.open = Timing::of([&] {
            Timing::require(Connection::open(RegisterLocation::of(path), &error, Connection::Verdict::Later), QStringLiteral("open"), error);
        });
        std::unique_ptr<RowSet> rows;
        RowSet::Source all;
        all.statement = QStringLiteral("select * FROM 出願管理");
        all.table = Schema::applications;
        p.fetch = Timing::of([&] {
            rows = RowSet::open(Connection::name, all, &error);
            Timing::require(rows != nullptr, QStringLiteral("RowSet::open"), error);
        });
        p.sort = Timing::of([&] { rows->sort(QStringLiteral("出願ID")); });
        p.show = Timing::of([&] {
            rows->moveFirst();
            QStringList shown;
            for (int c = 0; c < rows->columns().size(); ++c)
                shown.append(ValueText::display(rows->columns().at(c), rows->valueAt(rows->position(), c)));
        });
        p.verdict = Timing::of([&] { Timing::require(Connection::takeVerdict(&error), QStringLiteral("verdict"), error); });
        p.queryOnly = Timing::of([&] {
            QSqlQuery query(Connection::database());
            query.setForwardOnly(true);
            Timing::require(query.exec(QStringLiteral("select rowid, * FROM 出願管理")), QStringLiteral("query"), QString());
            const int width = query.record().count();
            qint64 characters = 0;
            while (query.next()) {
                for (int c = 0; c < width; ++c)
                    characters += query.value(c).toString().size();
            }
            Timing::require(characters > 0, QStringLiteral("query"), QStringLiteral("no data read"));
        });
        rows.reset();
        Connection::close();
        p.check = Timing::of(
            [&] {
                FileCheck alone(path);
                const QString verdict = alone.verdict();
                Timing::require(verdict.isEmpty(), QStringLiteral("quick check"), verdict);
            },
            Timing::Cpu::Process);
        best.open = Timing::fastest(best.open, p.open);
        best.queryOnly = Timing::fastest(best.queryOnly, p.queryOnly);
        best.fetch = Timing::fastest(best.fetch, p.fetch);
        best.sort = Timing::fastest(best.sort, p.sort);
        best.show = Timing::fastest(best.show, p.show);
        best.verdict = Timing::fastest(best.verdict, p.verdict);
        best.check = Timing::fastest(best.check, p.check);
    }
    return best;
}

// Going back to all applications while a selection is open: the new snapshot is built before
// the old one is dropped, so both are in memory at once.
void resetOnLiveSelection(const QString &path)
{
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(path), &error), QStringLiteral("open"), error);
    {
        Selection selection(Connection::name);
        Timing::require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
        Timing::require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
    }
    Connection::close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const QString path = app.arguments().size() > 1 ? app.arguments().at(1) : sampleDatabase();
        out << "applications: " << SampleDatabase::applicationCount(path) << ", file "
            << QFileInfo(path).size() / 1024 << " KiB\n"
            << "Qt " << qVersion() << ", SQLite " << sqlite3_libversion() << ", "
            << std::thread::hardware_concurrency() << " hardware threads, best of " << kRuns << " runs\n";
        const double peakBefore = peakMegabytes();

        // Untimed runs first, so that both sides read from the page cache.
        bareScan(path);
        startupPath(path);

        const Timing bare = Timing::bestOf(kRuns, [&] { return bareScan(path); });
        const Timing startup = Timing::bestOf(kRuns, [&] { return startupPath(path); });
        const Timing oneAfterOther = Timing::bestOf(kRuns, [&] { return startupPath(path, Connection::Verdict::AtOpen); });
        const double peakStartup = peakMegabytes();
        const Phases p = phases(path);
        resetOnLiveSelection(path);
        const double peakLiveReset = peakMegabytes();

        const Timing ratio{startup.wall / bare.wall, startup.cpu / bare.cpu};
        out << "\n(a) start-up path (open, resetAll, verdict, first record) " << startup.ms() << "\n"
            << "(b) bare sqlite3 scan (select rowid, *; all as text)  " << bare.ms() << "\n"
            << "ratio (a)/(b)                                          " << QString::number(ratio.wall, 'f', 2)
            << "x wall       " << QString::number(ratio.cpu, 'f', 2) << "x CPU\n"
            << "(c) (a) with the check waited for inside the open     " << oneAfterOther.ms() << "\n"
            << "ratio (c)/(b)                                          " << QString::number(oneAfterOther.wall / bare.wall, 'f', 2)
            << "x wall       " << QString::number(oneAfterOther.cpu / bare.cpu, 'f', 2) << "x CPU\n"
            << "\nwhere (a) goes (CPU of the main thread; the quick check runs beside the first four):\n"
            << "  Connection::open, the quick check left running       " << p.open.ms() << "\n"
            << "  RowSet::open, the keys and the first page            " << p.fetch.ms() << "\n"
            << "  RowSet::sort(出願ID)                               " << p.sort.ms() << "\n"
            << "  first record through ValueText::display              " << p.show.ms() << "\n"
            << "  waiting for the quick check's verdict                " << p.verdict.ms() << "\n"
            << "    (for scale: the quick check alone, on its thread   " << p.check.ms() << ")\n"
            << "    (for scale: QSqlQuery, value() of every column     " << p.queryOnly.ms() << ")\n"
            << "\npeak RSS: " << QString::number(peakBefore, 'f', 1) << " MB before, "
            << QString::number(peakStartup, 'f', 1) << " MB after the start-up runs, "
            << QString::number(peakLiveReset, 'f', 1) << " MB after a reset on a live selection\n"
            << "\ntargets:\n"
            << "  start-up under " << kTargetSeconds << " s: " << Timing::verdict(startup.wall < kTargetSeconds)
            << " wall, " << Timing::verdict(startup.cpu < kTargetSeconds) << " CPU\n"
            << "  under " << kTargetRatio << "x the bare scan: " << Timing::verdict(ratio.wall < kTargetRatio)
            << " wall, " << Timing::verdict(ratio.cpu < kTargetRatio) << " CPU\n"
            << "  peak RSS under " << kTargetPeakMegabytes << " MB: " << Timing::verdict(peakStartup < kTargetPeakMegabytes)
            << " (with a reset on a live selection: " << Timing::verdict(peakLiveReset < kTargetPeakMegabytes) << ")\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
