// The full-text walk over 32,767 linked specification documents of about 30 KB (CP932, as the
// filing software writes them), for a keyword that few documents hold and for one that nearly
// all hold, set against ripgrep over the same files in the same run (which must decode
// Shift_JIS as the walk does: rg -l -F -j1 --encoding shift_jis) and against a raw byte scan
// (grep -l -F -r with the keyword's CP932 bytes). Then the search dialog on the offscreen
// platform: the longest time its thread went without handling events during a walk, and how
// long "中断(&S)" takes to end a walk.
// Usage: fulltext_bench [RUNS]. The corpus (about 1 GB) is made once in the temporary folder
// (harvelon-bench/corpus-32767) and reused; delete that folder to free the space.

#include "BenchTiming.h"
#include "SpecificationCorpus.h"
#include "support/FixedClock.h"
#include "common/JapaneseText.h"
#include "common/Messages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/Selection.h"
#include "search/FullTextSearch.h"
#include "search/FullTextWalk.h"
#include "search/KeywordMemory.h"
#include "search/gui/Dialogfind.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Compared on wall time and printed with a verdict for the rare word alone; the common word's
// ratio is shown without one.
const double kTargetRatio = 1.0;      // the walk against ripgrep, few hits, warm cache
const qint64 kTargetBlockedMs = 50;   // the window's thread between two events
// The slowest press of all counts against this, not the average.
const qint64 kTargetInterruptMs = 100;

// Buffered, so main flushes it after each keyword to show the figures while the next long
// measurement runs.
QTextStream out(stdout);

// A message is answered as the user would with Enter, and the moment it came is kept.
class TimedMessages : public Messages
{
public:
    // Keeps a reference only: the clock must outlive this object, which is why runDialog declares
    // the clock first.
    explicit TimedMessages(const QElapsedTimer &clock) : m_clock(clock) {}
    // Returns at once without opening a window, so a message costs the measured dialog next to
    // nothing. A later message overwrites shownAt.
    Answer show(const Message &message) override
    {
        shownAt = m_clock.elapsed();
        texts.append(message.text);
        return message.defaultAnswer;
    }
    qint64 shownAt = -1;
    QStringList texts;

private:
    const QElapsedTimer &m_clock;
};

// What one measured run gives: its time, and the number of files found, by which the searches can
// be compared.
struct Listed
{
    Timing timing;
    int files = 0;
};

// Runs a tool to its end and counts the files it names. Starting the process and collecting its
// output are inside the timing. An empty cLocale leaves the environment as it is; "C" makes grep
// compare plain bytes, which the CP932 pattern needs, since those bytes need not be valid text in
// the user's locale.
Listed runTool(const QString &program, const QStringList &arguments, const QByteArray &cLocale = QByteArray())
{
    Listed listed;
    QByteArray output;
    listed.timing = Timing::of([&] {
        QProcess tool;
        if (!cLocale.isEmpty()) {
            // setProcessEnvironment replaces the whole environment, so it starts from the
            // inherited one and changes a single variable.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(cLocale));
            tool.setProcessEnvironment(environment);
        }
        tool.start(program, arguments);
        // Waits without a limit, as a pass over the corpus can exceed the default 30 seconds. A
        // program that could not be started also gives false here.
        Timing::require(tool.waitForFinished(-1), program, tool.errorString());
        // 1: nothing found; anything above is a failure.
        Timing::require(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() <= 1, program,
                        QString::fromLocal8Bit(tool.readAllStandardError()));
        output = tool.readAllStandardOutput();
    });
    // With -l the tools print one path a line, so the line breaks are the files found.
    listed.files = int(output.count('\n'));
    return listed;
}

// Runs at least once, even for runs below 1, and merges only the timings: the file count stays
// that of the first run. With runs = 3 the loop adds two runs to the first.
Listed bestOf(int runs, const std::function<Listed()> &run)
{
    Listed best = run();
    for (int i = 1; i < runs; ++i) {
        const Listed next = run();
        best.timing = Timing::fastest(best.timing, next.timing);
    }
    return best;
}

// Pads the label on the right to 42 characters and the count on the left to 6, so that the rows
// line up in columns.
QString figure(const QString &what, const Listed &listed, const QString &unit)
{
    return QStringLiteral("  %1 %2   %3 %4\n").arg(what, -42).arg(listed.timing.ms()).arg(listed.files, 6).arg(unit);
}

// Times in milliseconds of one dialog run, all read from the same clock. afterWalkMs is set only
// when the walk was left to finish, interruptMs only when it was stopped.
struct DialogRun
{
    qint64 longestBlockMs = 0;  // between two events while the walk ran
    qint64 walkMs = 0;          // from OK to the result message (or to the end)
    qint64 afterWalkMs = 0;     // from the message to the dialog's closing (the step opened)
    qint64 interruptMs = -1;    // from 中断(&S) to the dialog's closing
    bool interrupted = false;
    int result = -1;
};

// The search dialog over the selection, searching keyword; interruptAfter > 0 presses 中断(&S)
// that many milliseconds into the walk.
DialogRun runDialog(Selection &selection, const QString &historyPath, const QString &keyword, int interruptAfter)
{
    // The clock and the services are declared before the dialog, so they are destroyed after it.
    QElapsedTimer clock;
    clock.start();
    TimedMessages messages(clock);
    ScriptedPickers pickers;
    FixedClock today(QDate::currentDate());
    UiServices::install(&messages, &pickers, &today);
    KeywordMemory memory;
    Dialogfind dialog(selection, historyPath, memory);
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OKButton"));
    // The same button starts and stops the walk, and its caption is the only sign of which it
    // would do now. This literal must match the dialog's: with another caption no gap would be
    // counted and no press made.
    const auto walking = [ok] { return ok->text() == QStringLiteral("中断(&S)"); };

    DialogRun run;
    qint64 started = -1;
    qint64 lastTick = -1;
    bool wasWalking = false;
    QTimer ticks;
    // A tick each millisecond is the probe: when the thread is busy the tick comes late, and the
    // delay shows as a gap. Ticks at 100, 101 and 139 ms give gaps of 1 and 38, so the longest is
    // 38.
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const bool walkingNow = walking();
        // Both ends of the gap must lie in the walk; otherwise the time spent on the message and
        // on opening the step would count as blocking.
        if (walkingNow && wasWalking)
            run.longestBlockMs = std::max(run.longestBlockMs, now - lastTick);
        lastTick = now;
        wasWalking = walkingNow;
    });
    // exec() below does not return until the dialog closes, so the search is started from its
    // event loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(keyword);
        started = clock.elapsed();
        ok->click();
        // Taken after click() returns, so the first gap starts here and the work done inside
        // click() is not part of it.
        lastTick = clock.elapsed();
        wasWalking = walking();
        ticks.start();
    });
    qint64 pressed = -1;
    if (interruptAfter > 0) {
        // The delay runs from here, just before exec(). The dialog is the timer's context: if it
        // is destroyed first the call is dropped, which matters because the lambda refers to
        // locals of this function.
        QTimer::singleShot(interruptAfter, &dialog, [&] {
            // Outside a walk the same click would start a search instead of stopping one. pressed
            // then stays -1 and the run counts as not interrupted.
            if (!walking())
                return;
            pressed = clock.elapsed();
            ok->click();
        });
    }
    run.result = dialog.exec();
    const qint64 closed = clock.elapsed();
    ticks.stop();
    run.interrupted = pressed >= 0;
    // With the start at 5, the press at 205 and the closing at 212 ms, the walk lasted 200 ms and
    // the interruption took 7.
    if (run.interrupted) {
        run.interruptMs = closed - pressed;
        run.walkMs = pressed - started;
    } else {
        // With the start at 5, the message at 905 and the closing at 960 ms, the walk took 900 ms
        // and opening the step 55.
        run.walkMs = messages.shownAt - started;
        run.afterWalkMs = closed - messages.shownAt;
    }
    // The installed services are locals, so they are withdrawn before they go out of scope.
    UiServices::install(nullptr, nullptr, nullptr);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication is constructed, which loads the platform plugin. A platform
    // the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, as are negative numbers.
    const int runs = app.arguments().size() > 1 ? std::max(1, app.arguments().at(1).toInt()) : 3;
    try {
        QString error;
        QElapsedTimer making;
        making.start();
        const QString database = SpecificationCorpus::cached(Schema::maxApplications, &error);
        Timing::require(!database.isEmpty(), QStringLiteral("corpus"), error);
        const QString documents = SpecificationCorpus::documentFolder(database);
        qint64 bytes = 0;
        int files = 0;
        for (QDirIterator it(documents, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            bytes += it.fileInfo().size();
            ++files;
        }
        // MB are millions of bytes, KB are 1024 bytes: 1,006,602,240 bytes in 32,767 files print
        // as 1006.6 MB and 30.0 KB.
        out << "corpus: " << files << " documents, " << QString::number(bytes / 1e6, 'f', 1) << " MB, "
            << QString::number(double(bytes) / files / 1024.0, 'f', 1) << " KB each on average (ready in "
            << making.elapsed() / 1000 << " s)\n";

        Timing::require(Connection::open(RegisterLocation::of(database), &error), QStringLiteral("connect"), error);
        Selection selection(Connection::name);
        Timing::require(selection.resetAll(&error), QStringLiteral("selection"), error);
        // The links are gathered once, outside the timings, so the walk is charged for the
        // documents and not for reading the register.
        const FullTextSearch::Subject subject = FullTextSearch::of(selection.rows());

        // ripgrep may be absent, and its figures are then left out; grep is required, as it also
        // warms the cache.
        const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
        const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
        Timing::require(!grep.isEmpty(), QStringLiteral("grep"), QStringLiteral("not found"));
        if (rg.isEmpty())
            out << "ripgrep (rg) is not installed: the walk is set against grep's raw byte scan only\n";
        QTemporaryDir scratch;
        Timing::require(scratch.isValid(), QStringLiteral("scratch folder"), scratch.errorString());

        // Warm cache: every document read once before anything is measured.
        runTool(grep, {QStringLiteral("-l"), QStringLiteral("-F"), QStringLiteral("-r"), QStringLiteral("no such text"), documents}, "C");

        for (const QString &keyword : {SpecificationCorpus::rareWord(), SpecificationCorpus::commonWord()}) {
            // The result is declared outside the timed lambda so that checking it costs no
            // measured time. An unreadable document fails the run, since skipping it would make
            // the walk look faster.
            const Listed walked = bestOf(runs, [&] {
                Listed listed;
                FullTextWalk::Result result;
                listed.timing = Timing::of([&] { result = FullTextWalk(keyword).run(subject.links); });
                Timing::require(result.unreadable.isEmpty(), QStringLiteral("walk"), QStringLiteral("unreadable documents"));
                listed.files = int(result.hits.size());
                return listed;
            });
            // The same search with the fields of each document read; set beside the figure above,
            // it shows what the pre-check saves.
            const Listed fields = bestOf(runs, [&] {
                Listed listed;
                listed.timing = Timing::of([&] {
                    listed.files = int(FullTextWalk(keyword, FullTextWalk::Reading::FieldsOnly).run(subject.links).hits.size());
                });
                return listed;
            });
            // The pattern goes through a file because QProcess encodes arguments in the local
            // encoding, which would not keep the CP932 bytes. Opening it for writing truncates it,
            // so the second keyword replaces the first.
            const QString pattern = scratch.filePath(QStringLiteral("pattern"));
            QFile patternFile(pattern);
            Timing::require(patternFile.open(QIODevice::WriteOnly) && patternFile.write(JapaneseText::encodeCp932(keyword) + '\n') > 0,
                            QStringLiteral("pattern file"), patternFile.errorString());
            // Closing writes out the buffered bytes before grep opens the file.
            patternFile.close();
            const Listed raw = bestOf(runs, [&] {
                return runTool(grep, {QStringLiteral("-l"), QStringLiteral("-F"), QStringLiteral("-r"), QStringLiteral("-f"), pattern, documents}, "C");
            });
            out << "\nkeyword " << keyword << "\n";
            out << figure(QStringLiteral("walk with the byte pre-check"), walked, QStringLiteral("hits"));
            out << figure(QStringLiteral("walk reading every document's fields"), fields, QStringLiteral("hits"));
            if (!rg.isEmpty()) {
                const Listed ripgrep = bestOf(runs, [&] {
                    return runTool(rg, {QStringLiteral("-l"), QStringLiteral("-F"), QStringLiteral("-j1"), QStringLiteral("--encoding"),
                                        QStringLiteral("shift_jis"), keyword, documents});
                });
                out << figure(QStringLiteral("rg -l -F -j1 --encoding shift_jis"), ripgrep, QStringLiteral("files"));
                const double ratio = walked.timing.wall / ripgrep.timing.wall;
                out << QStringLiteral("  walk / ripgrep: %1").arg(ratio, 0, 'f', 2);
                if (keyword == SpecificationCorpus::rareWord()) {
                    out << QStringLiteral("   target at most %1: %2").arg(kTargetRatio, 0, 'f', 1).arg(Timing::verdict(ratio <= kTargetRatio));
                }
                out << "\n";
            }
            out << figure(QStringLiteral("grep -l -F -r (the keyword's CP932 bytes)"), raw, QStringLiteral("files"));
            out << QStringLiteral("  walk / raw byte scan: %1\n").arg(walked.timing.wall / raw.timing.wall, 0, 'f', 2);
            out.flush();
        }

        out << "\nsearch dialog (offscreen), keyword " << SpecificationCorpus::commonWord() << "\n";
        const QString history = scratch.filePath(QStringLiteral("find.txt"));
        // An interval of 0 sets no press, so this walk runs to its end.
        const DialogRun whole = runDialog(selection, history, SpecificationCorpus::commonWord(), 0);
        out << QStringLiteral("  walk %1 ms; its thread's longest time between two events %2 ms   target at most %3 ms: %4\n")
                   .arg(whole.walkMs)
                   .arg(whole.longestBlockMs)
                   .arg(kTargetBlockedMs)
                   .arg(Timing::verdict(whole.longestBlockMs <= kTargetBlockedMs));
        out << QStringLiteral("  after the walk, the step of the hits opened as the new selection in %1 ms\n").arg(whole.afterWalkMs);
        // The step is taken back before the interruptions.
        Timing::require(selection.resetAll(&error), QStringLiteral("selection"), error);
        qint64 slowest = 0;
        QStringList latencies;
        // Presses at different moments catch the walk at different stages.
        for (const int after : {50, 200, 400, 600, 800}) {
            const DialogRun stopped = runDialog(selection, history, SpecificationCorpus::commonWord(), after);
            // The press found no walk to stop, so there is no latency to record.
            if (!stopped.interrupted)
                continue;
            // A stopped search must close as cancelled and leave the selection at level 0, with no
            // step opened.
            Timing::require(stopped.result == QDialog::Rejected && selection.history().level() == 0, QStringLiteral("interruption"),
                            QStringLiteral("the interrupted search changed the selection"));
            latencies.append(QString::number(stopped.interruptMs));
            slowest = std::max(slowest, stopped.interruptMs);
        }
        // slowest stays 0 when no press landed, so an empty list is ruled out before the target
        // can count as met.
        out << QStringLiteral("  中断(&S) to the dialog's closing, pressed %1 times during the walk: %2 ms   target at most %3 ms: %4\n")
                   .arg(latencies.size())
                   .arg(latencies.join(QStringLiteral(", ")))
                   .arg(kTargetInterruptMs)
                   .arg(Timing::verdict(!latencies.isEmpty() && slowest <= kTargetInterruptMs));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fulltext_bench: %s\n", e.what());
        return 1;
    }
    // Missed targets are only printed; the exit code is 1 for errors alone.
    return 0;
}
