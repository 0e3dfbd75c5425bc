// The field search and the sort as the main window runs them, each set against the same
// statement stepped through SQLite's C interface on the same connection:
//   - a text step on 特許出願人 (two words), one on 中間：内容 and a date step on 出願日, each
//     made on all applications: built, pushed, opened into the selection and sorted by 出願ID
//     (the selection it replaces is released afterwards, in the event loop, and shown apart);
//   - one step back and one forward between the first two steps made one on the other;
//   - the sort of all applications by 出願日, descending, against the statement that orders them;
//   - the field-search dialog opened on all applications and on a narrowed selection (its value
//     box lists the applicants);
//   - a full-text search that hit every application, its hits opened as the new step.
// Measured on 32,767 applications of today's profile and of the mature profile (5 events and 10
// annuities each). Usage: search_bench [RUNS]; runs on the offscreen platform unless another is
// chosen.

#include "BareSqlite.h"
#include "BenchTiming.h"
#include "SampleDatabase.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "records/JoinedQuery.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"
#include "search/FullTextSearch.h"
#include "search/ReportFlow.h"
#include "search/SortKey.h"
#include "search/gui/frmExtraction.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlDatabase>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <thread>

namespace {

const double kTargetRatio = 2.5;
const double kTargetStepSeconds = 1.0;
const double kTargetDialogSeconds = 0.3;
// The full-text walk runs beside the window; what it leaves to the window's thread is opening
// its hits as the new step.
const double kTargetFullTextStepSeconds = 0.05;

QTextStream out(stdout);

struct Case
{
    const char *name;
    ExtractionStep step;
};

QList<Case> steps()
{
    return {
        {"text step 特許出願人 * 電機 or 化学",
         ExtractionStep::textStep(QStringLiteral("特許出願人"), QStringLiteral("電機　化学"), ExtractionStep::Match::Contains)},
        {"text step 中間：内容 * 拒絶理由",
         ExtractionStep::textStep(QStringLiteral("中間：内容"), QStringLiteral("拒絶理由"), ExtractionStep::Match::Contains)},
        {"date step 出願日 2010/4/1 ～ 2015/3/31",
         ExtractionStep::dateStep(QStringLiteral("出願日"), QStringLiteral("2010/4/1"), QStringLiteral("2015/3/31"), false)},
    };
}

// A statement in the users' dialect, as the row set runs it: translated, with the row identity
// first. Every column of every row is read; returns the number of rows.
int stepThrough(sqlite3 *db, const QString &statement, const QString &identity)
{
    QString error;
    const QString translated = StatementTranslator::translate(statement, &error);
    Timing::require(!translated.isEmpty(), QStringLiteral("translate"), error);
    const QByteArray sql = StatementTranslator::withLeadingColumn(translated, identity + QStringLiteral(" AS __identity")).toUtf8();
    sqlite3_stmt *prepared = BareSqlite::prepared(db, sql);
    const int width = sqlite3_column_count(prepared);
    int rows = 0;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < width; ++c)
            sqlite3_column_text(prepared, c);
    }
    sqlite3_finalize(prepared);
    return rows;
}

QString line(const QString &what, const Timing &ours, const Timing &bare, int rows, bool mature, bool *met)
{
    const double ratio = ours.cpu / std::max(bare.cpu, 1e-6);
    const bool ratioMet = ratio <= kTargetRatio;
    const bool timeMet = !mature || ours.wall < kTargetStepSeconds;
    *met = *met && ratioMet && timeMet;
    return QStringLiteral("    %1  %2 rows\n        ours %3\n        bare %4\n        ratio %5x CPU (%6x wall): %7%8\n")
        .arg(what)
        .arg(rows)
        .arg(ours.ms(), bare.ms())
        .arg(ratio, 0, 'f', 2)
        .arg(ours.wall / std::max(bare.wall, 1e-6), 0, 'f', 2)
        .arg(Timing::verdict(ratioMet))
        .arg(mature ? QStringLiteral(", under 1 s: ") + Timing::verdict(timeMet) : QString());
}

// A replaced selection is released once the program returns to its event loop, after the
// windows show the new one; here that happens outside the measured step.
Timing releaseReplaced()
{
    return Timing::of([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
}

void resetAll(Selection &selection)
{
    releaseReplaced();
    QString error;
    Timing::require(selection.resetAll(&error), QStringLiteral("all applications"), error);
}

// What the main window does with a step: push and open it, then put it in number order.
void makeStep(Selection &selection, const ExtractionStep &step)
{
    QString error;
    Timing::require(selection.narrow(step.condition(), step.description(), &error), QStringLiteral("step"), error);
    selection.rows()->sort(QStringLiteral("出願ID"));
    selection.rows()->moveFirst();
}

Timing openDialog(const Selection &selection, int runs, int *listed)
{
    const ReportFlow flow;
    return Timing::bestOf(runs, [&] {
        return Timing::of([&] {
            frmExtraction dialog(selection, flow);
            dialog.show();
            QCoreApplication::processEvents();
            *listed = dialog.findChild<QComboBox *>(QStringLiteral("DataCombo2"))->count();
        });
    });
}

bool measure(const QString &path, bool mature, int runs)
{
    bool met = true;
    QString error;
    Timing::require(Connection::open(RegisterLocation::of(path), &error), QStringLiteral("open"), error);
    sqlite3 *db = BareSqlite::handleOf(Connection::database());
    const QString joinedIdentity = QStringLiteral("Ord.rowid");
    {
        Selection selection(Connection::name);
        for (const Case &c : steps()) {
            resetAll(selection);
            const QString statement = selection.history().nextStatement(c.step.condition());
            int rows = 0;
            stepThrough(db, statement, joinedIdentity); // both sides read from the page cache
            const Timing bare = Timing::bestOf(runs, [&] {
                return Timing::of([&] { rows = stepThrough(db, statement, joinedIdentity); });
            });
            Timing released;
            const Timing ours = Timing::bestOf(runs, [&] {
                resetAll(selection);
                const Timing step = Timing::of([&] { makeStep(selection, c.step); });
                released = releaseReplaced();
                return step;
            });
            Timing::require(selection.matchCount() == rows, QStringLiteral("comparison"), QString::fromUtf8(c.name));
            out << line(QString::fromUtf8(c.name), ours, bare, rows, mature, &met)
                << "        then, back in the event loop, all applications released: " << released.ms() << "\n";
        }

        // Back to the applicant step from the intermediate step made on it, and forward again.
        resetAll(selection);
        makeStep(selection, steps().at(0).step);
        const QString first = selection.history().statement();
        makeStep(selection, steps().at(1).step);
        const QString second = selection.history().statement();
        int firstRows = 0;
        int secondRows = 0;
        const Timing bareBack = Timing::bestOf(runs, [&] { return Timing::of([&] { firstRows = stepThrough(db, first, joinedIdentity); }); });
        const Timing bareForward =
            Timing::bestOf(runs, [&] { return Timing::of([&] { secondRows = stepThrough(db, second, joinedIdentity); }); });
        Timing back;
        Timing forward;
        for (int i = 0; i < runs; ++i) {
            releaseReplaced();
            const Timing b = Timing::of([&] { Timing::require(selection.stepBack(&error), QStringLiteral("back"), error); });
            releaseReplaced();
            Timing::require(selection.matchCount() == firstRows, QStringLiteral("comparison"), QStringLiteral("back"));
            const Timing f = Timing::of([&] { Timing::require(selection.stepForward(&error), QStringLiteral("forward"), error); });
            Timing::require(selection.matchCount() == secondRows, QStringLiteral("comparison"), QStringLiteral("forward"));
            back = i == 0 ? b : Timing::fastest(back, b);
            forward = i == 0 ? f : Timing::fastest(forward, f);
        }
        out << line(QStringLiteral("one step back (level 2 to 1)"), back, bareBack, firstRows, mature, &met)
            << line(QStringLiteral("one step forward (level 1 to 2)"), forward, bareForward, secondRows, mature, &met);

        // The sort of all applications, against the statement that gives them in that order.
        resetAll(selection);
        const QString ordered = JoinedQuery::allApplications() + QStringLiteral(" ORDER BY 出願日 DESC");
        int sortedRows = 0;
        const Timing bareSort =
            Timing::bestOf(runs, [&] { return Timing::of([&] { sortedRows = stepThrough(db, ordered, QStringLiteral("rowid")); }); });
        const Timing sort = Timing::bestOf(runs, [&] {
            selection.rows()->sort(QStringLiteral("出願ID"));
            return Timing::of([&] {
                Timing::require(SortKey::apply(*selection.rows(), QStringLiteral("出願日"), true), QStringLiteral("sort"),
                                QStringLiteral("not carried"));
            });
        });
        out << line(QStringLiteral("sort by 出願日 descending"), sort, bareSort, sortedRows, mature, &met);

        // The dialog, its value box listing the applicants of the selection.
        int listed = 0;
        const Timing onAll = openDialog(selection, runs, &listed);
        const bool allMet = onAll.wall < kTargetDialogSeconds;
        out << "    dialog opened on all applications, " << listed << " applicants listed\n        " << onAll.ms()
            << "   under " << kTargetDialogSeconds << " s: " << Timing::verdict(allMet) << "\n";
        makeStep(selection, steps().at(2).step);
        const Timing onStep = openDialog(selection, runs, &listed);
        const bool stepMet = onStep.wall < kTargetDialogSeconds;
        out << "    dialog opened after the date step, " << listed << " applicants listed\n        " << onStep.ms()
            << "   under " << kTargetDialogSeconds << " s: " << Timing::verdict(stepMet) << "\n";
        met = met && allMet && stepMet;

        // A full-text search that hit every application: the step of its hits, first record shown.
        resetAll(selection);
        QList<int> everyId;
        for (const QVariant &id : selection.rows()->columnValues(selection.rows()->columnIndex(QStringLiteral("出願ID"))))
            everyId.append(id.toInt());
        const QString hits = selection.history().nextStatement(FullTextSearch::condition(everyId));
        int hitRows = 0;
        const Timing bareHits = Timing::bestOf(runs, [&] { return Timing::of([&] { hitRows = stepThrough(db, hits, joinedIdentity); }); });
        const Timing fullText = Timing::bestOf(runs, [&] {
            resetAll(selection);
            return Timing::of([&] {
                Timing::require(FullTextSearch::narrow(selection, everyId, QStringLiteral("発明"), &error), QStringLiteral("full-text step"), error);
            });
        });
        Timing::require(selection.matchCount() == hitRows, QStringLiteral("comparison"), QStringLiteral("full-text step"));
        const bool fullTextMet = fullText.wall < kTargetFullTextStepSeconds;
        out << line(QStringLiteral("full-text hits of every application opened as a step"), fullText, bareHits, hitRows, mature, &met)
            << "        under " << kTargetFullTextStepSeconds << " s: " << Timing::verdict(fullTextMet) << "\n";
        met = met && fullTextMet;
    }
    Connection::close();
    return met;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedMessages messages;
    ScriptedPickers pickers;
    SystemClock clock;
    UiServices::install(&messages, &pickers, &clock);
    const int runs = app.arguments().size() > 1 ? std::max(1, app.arguments().at(1).toInt()) : 3;
    bool allMet = true;
    try {
        out << "Qt " << qVersion() << ", SQLite " << sqlite3_libversion() << ", " << std::thread::hardware_concurrency()
            << " hardware threads, best of " << runs << " runs\n";
        for (const auto profile : {SampleCaseMaker::Profile::Today, SampleCaseMaker::Profile::Mature}) {
            const bool mature = profile == SampleCaseMaker::Profile::Mature;
            QString error;
            const QString sample = SampleDatabase::cached(Schema::maxApplications, profile, &error);
            Timing::require(!sample.isEmpty(), QStringLiteral("sample database"), error);
            out << "\n" << (mature ? "mature profile" : "today's profile") << ": " << SampleDatabase::applicationCount(sample)
                << " applications\n";
            out.flush();
            allMet = measure(sample, mature, runs) && allMet;
            out.flush();
        }
        if (!messages.shown().isEmpty())
            throw std::runtime_error(("unexpected message: " + messages.shown().first().text).toStdString());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "search_bench: %s\n", e.what());
        return 1;
    }
    out << "\ntargets: " << Timing::verdict(allMet) << "\n";
    return 0;
}
