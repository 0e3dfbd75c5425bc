// The bulk commands as the main window runs them on all 32,767 applications of a sample
// register, each set against the same writes through SQLite's own interface on the same
// connection: one UPDATE by rowid for every row, prepared once, in one writing transaction.
//   - 出願IDの修正 (ApplicationRenumbering): every row read as it stands, held, and numbered;
//   - ファイルリンク先の変更 (FileLinkChange): every link read as it stands and moved.
// Both leave the register as they found it after the first run (the same numbers, the same
// folder), so that every run does the same work. Usage: maintenance_bench [RUNS].

#include "BareSqlite.h"
#include "BenchTiming.h"
#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "maintenance/ApplicationRenumbering.h"
#include "maintenance/FileLinkChange.h"
#include "records/Selection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <vector>

namespace {

QTextStream out(stdout);

void exec(sqlite3 *db, const char *sql)
{
    Timing::require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, QString::fromUtf8(sql),
                    QString::fromUtf8(sqlite3_errmsg(db)));
}

// The floor: the same number of single-row writes, by rowid, in one transaction.
Timing bareWrites(sqlite3 *db)
{
    // The keys are read first, as the commands read theirs: a cursor over the index of 出願ID
    // would meet the rows it renumbers again.
    std::vector<sqlite3_int64> keys;
    sqlite3_stmt *rows = BareSqlite::prepared(db, "SELECT rowid FROM 出願管理 ORDER BY 出願ID");
    while (sqlite3_step(rows) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
    return Timing::of([db, &keys] {
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt *update = BareSqlite::prepared(db, "UPDATE 出願管理 SET 出願ID = ?, rowversion = rowversion + 1 WHERE rowid = ?");
        int number = 0;
        for (sqlite3_int64 key : keys) {
            sqlite3_bind_int(update, 1, ++number);
            sqlite3_bind_int64(update, 2, key);
            Timing::require(sqlite3_step(update) == SQLITE_DONE, QStringLiteral("update"), QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        exec(db, "COMMIT");
    });
}

Selection &allApplications(std::unique_ptr<Selection> &selection)
{
    selection = std::make_unique<Selection>(Connection::name);
    QString error;
    Timing::require(selection->resetAll(&error), QStringLiteral("resetAll"), error);
    return *selection;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const int runs = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 3;
        QString error;
        const QString sample = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Today, &error);
        Timing::require(!sample.isEmpty(), QStringLiteral("sample database"), error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MainDB.mdb"));
        Timing::require(QFile::copy(sample, path), QStringLiteral("copy"), sample);
        Timing::require(Connection::open(RegisterLocation::of(path), &error), QStringLiteral("open"), error);
        out << "applications: " << SampleDatabase::applicationCount(path) << ", SQLite " << sqlite3_libversion()
            << ", best of " << runs << " runs" << Qt::endl;
        sqlite3 *db = BareSqlite::handleOf(Connection::database());

        std::unique_ptr<Selection> selection;
        const auto renumber = [&] {
            RowSet &rows = *allApplications(selection).rows();
            return Timing::of([&] { Timing::require(ApplicationRenumbering::run(rows, &error), QStringLiteral("renumber"), error); });
        };
        const auto relink = [&] {
            RowSet &rows = *allApplications(selection).rows();
            return Timing::of([&] {
                const FileLinkChange::Outcome outcome = FileLinkChange::run(rows, QStringLiteral("/srv/filing"));
                Timing::require(outcome.stored, QStringLiteral("relink"), outcome.error);
            });
        };
        // An untimed run first: the file is then in the page cache and in its final form.
        relink();
        const Timing bare = Timing::bestOf(runs, [&] { return bareWrites(db); });
        const Timing renumbering = Timing::bestOf(runs, renumber);
        const Timing relinking = Timing::bestOf(runs, relink);
        out << "(a) 出願IDの修正, all applications          " << renumbering.ms() << "\n"
            << "(b) ファイルリンク先の変更, all applications  " << relinking.ms() << "\n"
            << "(c) bare sqlite3 UPDATE by rowid, every row " << bare.ms() << "\n"
            << "ratio (a)/(c) " << QString::number(renumbering.wall / bare.wall, 'f', 2) << "x wall, "
            << QString::number(renumbering.cpu / bare.cpu, 'f', 2) << "x CPU\n"
            << "ratio (b)/(c) " << QString::number(relinking.wall / bare.wall, 'f', 2) << "x wall, "
            << QString::number(relinking.cpu / bare.cpu, 'f', 2) << "x CPU\n";
        selection.reset();
        Connection::close();
    } catch (const std::exception &failure) {
        out << failure.what() << "\n";
        return 1;
    }
    return 0;
}
