// The detailed annuity report over the mature profile's 32,767 applications (every annuity row
// its own report row): the time to read its selection, beside the bare statement of its keys
// stepped through without reading a value, to sort it by deadline and to take the preview's copy
// of it; the time to the preview's first page, which must not lay out the other
// pages, the pass that counts the pages for the preview, and the time to a complete PDF with its
// pages per second and the process's peak memory before and after it (and after the PDF of a
// tenth of the rows, which the complete one must not exceed). Last, the simple annuity report
// over 31 years as harvelon-cli writes its PDF.
// Usage: report_bench [--selection]; --selection stops before the report, for measuring the
// selection, its sort and its copy alone. Runs on the offscreen platform unless another is chosen.

#include "BareSqlite.h"
#include "BenchTiming.h"
#include "CliRun.h"
#include "SampleDatabase.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"
#include "records/JoinedQuery.h"
#include "records/Selection.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

namespace {
const double kTargetFirstPageSeconds = 0.3;
const double kTargetPagesPerSecond = 2000;
const double kTargetLongReportSeconds = 5.0;

// The first rows of a report's rows: a shorter report over the same values.
class FirstRows : public ReportRows::Source
{
public:
    FirstRows(ReportRows rows, int count)
        : m_rows(std::move(rows))
        , m_count(count)
    {
    }
    int count() const override { return m_count; }
    QVariant value(int row, int column) const override { return m_rows.value(row, column); }

private:
    ReportRows m_rows;
    int m_count;
};

// The largest resident size the process has had, in MB.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
// The keys of the selection as the engine gives them, stepped through without a value read:
// what no way of holding them can go below.
void stepThroughKeys()
{
    sqlite3 *db = BareSqlite::handleOf(Connection::database());
    const QByteArray sql = (QStringLiteral("SELECT DISTINCT Ord.rowid, Ord.rowversion, 出願ID, 納付期限日, 納付日, 納付年分")
                            + JoinedQuery::fromClause() + QStringLiteral(" WHERE 納付期限日 Is Not Null"))
                               .toUtf8();
    sqlite3_stmt *prepared = BareSqlite::prepared(db, sql);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(prepared)) == SQLITE_ROW) {
    }
    sqlite3_finalize(prepared);
    Timing::require(result == SQLITE_DONE, QStringLiteral("step"), QString::fromUtf8(sqlite3_errmsg(db)));
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        QString error;
        const QString sample = SampleDatabase::cached(Schema::maxApplications, SampleCaseMaker::Profile::Mature, &error);
        Timing::require(!sample.isEmpty(), QStringLiteral("sample database"), error);
        Timing::require(Connection::open(RegisterLocation::of(sample), &error), QStringLiteral("connect"), error);
        // The rows that the annuity report's step selects when its period takes in every annuity.
        const RowSet::Source source = Selection::sourceOf(
                JoinedQuery::annuitySelectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 納付期限日 Is Not Null"), false);
        const Timing bare = Timing::of([&] { stepThroughKeys(); });
        std::shared_ptr<RowSet> rows;
        const Timing select = Timing::of([&] { rows = RowSet::open(Connection::name, source, &error); });
        Timing::require(rows != nullptr, QStringLiteral("rows"), error);
        const Timing sort = Timing::of([&] { rows->sort(QStringLiteral("納付期限日")); });
        // The preview reads a copy of the selection, which the user may change beside it.
        std::shared_ptr<RowSet> reported;
        const Timing snapshot = Timing::of([&] { reported = rows->snapshot(&error); });
        Timing::require(reported != nullptr, QStringLiteral("snapshot"), error);
        rows.reset();
        out << "rows of the selection: " << reported->count() << "\n"
            << "selection read in " << select.ms() << "   bare statement of its keys " << bare.ms() << "\n"
            << "sorted by 納付期限日 in " << sort.ms() << "\n"
            << "the preview's copy of the sorted selection in " << snapshot.ms() << "\n";
        out.flush();
        if (app.arguments().contains(QStringLiteral("--selection")))
            return 0;

        Report report;
        std::unique_ptr<ReportLayout> layout;
        const Timing firstPage = Timing::of([&] {
            report = Report::detailedAnnuity(reported, QStringLiteral("（納付済みの案件を含む）"), QStringLiteral("[年金：納付期限日] *"),
                                             QDate::currentDate());
            const QRectF points = ReportPdf::pageLayout(report).paintRect(QPageLayout::Point);
            layout = std::make_unique<ReportLayout>(report, ReportPdf::printableTwips(report));
            QImage image(QSize(int(points.width() * 96 / 72), int(points.height() * 96 / 72)), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(96.0 / 72 / 20, 96.0 / 72 / 20);
            layout->paintPage(painter, 0);
        });
        int pages = 0;
        const Timing counting = Timing::of([&] { pages = layout->pageCount(); });
        const QString pdf = QDir::temp().filePath(QStringLiteral("harvelon-report-bench.pdf"));
        // A tenth of the report first: the peak memory must not grow again for ten times the pages.
        Report tenth = report;
        tenth.rows = ReportRows(std::make_shared<FirstRows>(report.rows, report.rows.size() / 10));
        bool written = false;
        const double rssBefore = peakRssMb();
        Timing::require(ReportPdf::write(tenth, pdf, &error), QStringLiteral("pdf of a tenth"), error);
        const double rssAfterTenth = peakRssMb();
        const Timing whole = Timing::of([&] { written = ReportPdf::write(report, pdf, &error); });
        const double rssAfter = peakRssMb();
        Timing::require(written, QStringLiteral("pdf"), error);
        const double megabytes = QFileInfo(pdf).size() / 1048576.0;
        QFile::remove(pdf);
        const double pagesPerSecond = pages / whole.wall;
        out << "rows of the report: " << report.rows.size() << "\n"
            << "first page in the preview:  " << firstPage.ms() << "   target under " << kTargetFirstPageSeconds
            << " s: " << Timing::verdict(firstPage.wall < kTargetFirstPageSeconds) << "\n"
            << "page count (" << pages << " pages), measuring every row: " << counting.ms() << "\n"
            << "complete PDF of " << pages << " pages (" << QString::number(megabytes, 'f', 1) << " MB): " << whole.ms() << "   "
            << QString::number(pagesPerSecond, 'f', 1) << " pages per second   target at least " << kTargetPagesPerSecond << ": "
            << Timing::verdict(pagesPerSecond >= kTargetPagesPerSecond) << "\n"
            << "peak RSS before the PDFs: " << QString::number(rssBefore, 'f', 1) << " MB; after the PDF of a tenth of the rows: "
            << QString::number(rssAfterTenth, 'f', 1) << " MB (grew " << QString::number(rssAfterTenth - rssBefore, 'f', 1)
            << " MB); after the complete PDF: " << QString::number(rssAfter, 'f', 1) << " MB (grew "
            << QString::number(rssAfter - rssAfterTenth, 'f', 1) << " MB more)\n";
        out.flush();

        const QStringList command{QStringLiteral("report"), QStringLiteral("annuity"), QStringLiteral("--db"), sample,
                                  QStringLiteral("--from"), QStringLiteral("2000/1/1"), QStringLiteral("--to"), QStringLiteral("2030/12/31"),
                                  QStringLiteral("--pdf"), pdf};
        const Timing simple = CliRun::of(command);
        const double simpleMegabytes = QFileInfo(pdf).size() / 1048576.0;
        QFile::remove(pdf);
        out << "harvelon-cli report annuity --from 2000/1/1 --to 2030/12/31 (" << QString::number(simpleMegabytes, 'f', 1)
            << " MB): " << simple.ms() << "   target under " << kTargetLongReportSeconds
            << " s: " << Timing::verdict(simple.wall < kTargetLongReportSeconds) << "\n";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "report_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
