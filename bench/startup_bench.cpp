// How long the program takes from opening its database to showing the first application of
// all applications, set against a bare SQLite scan of the same rows, and how much memory the
// selection costs. Usage: startup_bench [DATABASE]; without DATABASE a sample database of the
// largest register (32,767 applications) is made once in the temporary folder and reused.

#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/ValueText.h"
#include "records/Selection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

const int kRuns = 7;
const double kTargetSeconds = 0.5;
const double kTargetRatio = 3.0;
const double kTargetPeakMegabytes = 150.0;

QTextStream out(stdout);

// The machine may be shared: wall time is what the user waits for, the thread's CPU time is
// what the code costs regardless of who else runs.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Timing measure(const std::function<void()> &work)
{
    const double cpuStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            threadCpuSeconds() - cpuStart};
}

Timing fastest(const Timing &a, const Timing &b)
{
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

Timing bestOf(const std::function<Timing()> &run)
{
    Timing best = run();
    for (int i = 1; i < kRuns; ++i)
        best = fastest(best, run());
    return best;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

void require(bool ok, const QString &what, const QString &error)
{
    if (!ok)
        throw std::runtime_error((what + QStringLiteral(": ") + error).toStdString());
}

// The number of applications in the file, or -1 when it cannot be read.
int applicationCount(const QString &path)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) FROM 出願管理", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

QString sampleDatabase()
{
    const QString path = QDir::temp().filePath(QStringLiteral("harvelon-bench/sample-%1.db").arg(Schema::maxApplications));
    if (applicationCount(path) == Schema::maxApplications) {
        out << "sample database: " << path << " (reused)\n";
        return path;
    }
    QFile::remove(path);
    QString error;
    const Timing took = measure([&] { require(SampleDatabase::create(path, Schema::maxApplications, &error), QStringLiteral("sample database"), error); });
    out << "sample database: " << path << QStringLiteral(" (made in %1 s)\n").arg(took.wall, 0, 'f', 2);
    return path;
}

// What the user waits for: the connection, all applications sorted by 出願ID, and every
// column of the first record in its display form.
Timing startupPath(const QString &path)
{
    QString error;
    Timing took;
    {
        Selection selection(Connection::name);
        took = measure([&] {
            require(Connection::open(path, &error), QStringLiteral("open"), error);
            require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
            const RowSet *rows = selection.rows();
            QStringList shown;
            for (int c = 0; c < rows->columns().size(); ++c)
                shown.append(ValueText::display(rows->columns().at(c), rows->valueAt(rows->position(), c)));
            require(!shown.isEmpty(), QStringLiteral("first record"), QStringLiteral("no columns"));
        });
    }
    Connection::close();
    return took;
}

// The floor: SQLite alone reading every column of every row as text.
Timing bareScan(const QString &path)
{
    qint64 bytes = 0;
    const Timing took = measure([&] {
        sqlite3 *db = nullptr;
        sqlite3_stmt *statement = nullptr;
        require(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK,
                QStringLiteral("sqlite3_open_v2"), QString::fromUtf8(sqlite3_errmsg(db)));
        require(sqlite3_prepare_v2(db, "select rowid, * FROM 出願管理", -1, &statement, nullptr) == SQLITE_OK,
                QStringLiteral("sqlite3_prepare_v2"), QString::fromUtf8(sqlite3_errmsg(db)));
        const int width = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < width; ++c) {
                sqlite3_column_text(statement, c);
                bytes += sqlite3_column_bytes(statement, c);
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
    require(bytes > 0, QStringLiteral("bare scan"), QStringLiteral("no data read"));
    return took;
}

struct Phases
{
    Timing open;
    Timing queryOnly; // QSqlQuery forward-only, value() of every column
    Timing fetch;     // RowSet::open of the same statement
    Timing sort;
    Timing show;
};

// The start-up path taken apart, each phase the best of its runs.
Phases phases(const QString &path)
{
    const Timing never{1e9, 1e9};
    Phases best{never, never, never, never, never};
    for (int run = 0; run < kRuns; ++run) {
        QString error;
        Phases p;
        p.open = measure([&] { require(Connection::open(path, &error), QStringLiteral("open"), error); });
        p.queryOnly = measure([&] {
            QSqlQuery query(Connection::database());
            query.setForwardOnly(true);
            require(query.exec(QStringLiteral("select rowid, * FROM 出願管理")), QStringLiteral("query"), QString());
            const int width = query.record().count();
            qint64 characters = 0;
            while (query.next()) {
                for (int c = 0; c < width; ++c)
                    characters += query.value(c).toString().size();
            }
            require(characters > 0, QStringLiteral("query"), QStringLiteral("no data read"));
        });
        std::unique_ptr<RowSet> rows;
        p.fetch = measure([&] {
            rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
            require(rows != nullptr, QStringLiteral("RowSet::open"), error);
        });
        p.sort = measure([&] { rows->sort(QStringLiteral("出願ID")); });
        p.show = measure([&] {
            rows->moveFirst();
            QStringList shown;
            for (int c = 0; c < rows->columns().size(); ++c)
                shown.append(ValueText::display(rows->columns().at(c), rows->valueAt(rows->position(), c)));
        });
        rows.reset();
        Connection::close();
        best.open = fastest(best.open, p.open);
        best.queryOnly = fastest(best.queryOnly, p.queryOnly);
        best.fetch = fastest(best.fetch, p.fetch);
        best.sort = fastest(best.sort, p.sort);
        best.show = fastest(best.show, p.show);
    }
    return best;
}

// Going back to all applications while a selection is open: the new snapshot is built before
// the old one is dropped, so both are in memory at once.
void resetOnLiveSelection(const QString &path)
{
    QString error;
    require(Connection::open(path, &error), QStringLiteral("open"), error);
    {
        Selection selection(Connection::name);
        require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
        require(selection.resetAll(&error), QStringLiteral("resetAll"), error);
    }
    Connection::close();
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("MISSED");
}

QString ms(const Timing &t)
{
    return QStringLiteral("%1 ms wall %2 ms CPU").arg(t.wall * 1000.0, 7, 'f', 1).arg(t.cpu * 1000.0, 7, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const QString path = app.arguments().size() > 1 ? app.arguments().at(1) : sampleDatabase();
        out << "applications: " << applicationCount(path) << ", file "
            << QFileInfo(path).size() / 1024 << " KiB\n"
            << "Qt " << qVersion() << ", SQLite " << sqlite3_libversion() << ", "
            << std::thread::hardware_concurrency() << " hardware threads, best of " << kRuns << " runs\n";
        const double peakBefore = peakMegabytes();

        // Untimed runs first, so that both sides read from the page cache.
        bareScan(path);
        startupPath(path);

        const Timing bare = bestOf([&] { return bareScan(path); });
        const Timing startup = bestOf([&] { return startupPath(path); });
        const double peakStartup = peakMegabytes();
        const Phases p = phases(path);
        resetOnLiveSelection(path);
        const double peakLiveReset = peakMegabytes();

        const Timing ratio{startup.wall / bare.wall, startup.cpu / bare.cpu};
        out << "\n(a) start-up path (open, resetAll, first record shown) " << ms(startup) << "\n"
            << "(b) bare sqlite3 scan (select rowid, *; all as text)  " << ms(bare) << "\n"
            << "ratio (a)/(b)                                          " << QString::number(ratio.wall, 'f', 1)
            << "x wall       " << QString::number(ratio.cpu, 'f', 1) << "x CPU\n"
            << "\nwhere (a) goes:\n"
            << "  Connection::open                                     " << ms(p.open) << "\n"
            << "  RowSet::open, fetching every row                     " << ms(p.fetch) << "\n"
            << "    QSqlQuery alone, value() of every column           " << ms(p.queryOnly) << "\n"
            << "  RowSet::sort(出願ID)                               " << ms(p.sort) << "\n"
            << "  first record through ValueText::display              " << ms(p.show) << "\n"
            << "\npeak RSS: " << QString::number(peakBefore, 'f', 1) << " MB before, "
            << QString::number(peakStartup, 'f', 1) << " MB after the start-up runs, "
            << QString::number(peakLiveReset, 'f', 1) << " MB after a reset on a live selection\n"
            << "\ntargets:\n"
            << "  start-up under " << kTargetSeconds << " s: " << verdict(startup.wall < kTargetSeconds)
            << " wall, " << verdict(startup.cpu < kTargetSeconds) << " CPU\n"
            << "  under " << kTargetRatio << "x the bare scan: " << verdict(ratio.wall < kTargetRatio)
            << " wall, " << verdict(ratio.cpu < kTargetRatio) << " CPU\n"
            << "  peak RSS under " << kTargetPeakMegabytes << " MB: " << verdict(peakStartup < kTargetPeakMegabytes)
            << " (with a reset on a live selection: " << verdict(peakLiveReset < kTargetPeakMegabytes) << ")\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
