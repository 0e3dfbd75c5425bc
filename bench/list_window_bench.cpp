// How long the list window takes to open on the largest register (32,767 applications) beyond
// the selection it shows: the applications table binds to the selection's own rows, so opening
// it costs the window and the table's first screen, not a copy of the rows.
// Usage: list_window_bench [RUNS]; runs on the offscreen platform unless another is chosen.

#include "BenchTiming.h"
#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "records/Selection.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {
const double kTargetSeconds = 0.050;
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = app.arguments().size() > 1 ? std::max(1, app.arguments().at(1).toInt()) : 5;
    try {
        QString error;
        const QString sample = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Today, &error);
        Timing::require(!sample.isEmpty(), QStringLiteral("sample database"), error);
        Timing::require(Connection::open(RegisterLocation::of(sample), &error), QStringLiteral("connect"), error);
        Selection selection(Connection::name);
        const Timing select = Timing::bestOf(runs, [&] {
            return Timing::of([&] { Timing::require(selection.resetAll(&error), QStringLiteral("selection"), error); });
        });
        const Timing open = Timing::bestOf(runs, [&] {
            return Timing::of([&] {
                Allpre window(selection);
                window.show();
                QCoreApplication::processEvents();
            });
        });
        const bool met = open.wall < kTargetSeconds;
        out << "selection of " << selection.matchCount() << " applications: " << select.ms() << "\n"
            << "list window opened on it:          " << open.ms() << "   target under " << kTargetSeconds * 1000
            << " ms: " << Timing::verdict(met) << "\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "list_window_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
