#include "DeadlineFixture.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/ListReportRows.h"
#include "deadlines/Report.h"
#include "deadlines/ReportLayout.h"
#include "deadlines/ReportPdf.h"
#include "support/FileSizeLimit.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The text of a PDF as poppler lays it out: what a reader of the printed page sees.
QStringList pdfLines(const QString &path)
{
    QProcess pdftotext;
    // The layout mode keeps the horizontal placing of the texts, which columnsOnOneLine() relies
    // on; the final "-" sends the text to standard output instead of a file.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A tool that cannot be started, runs into the time limit or exits with an error gives an
    // empty list, so callers see it as a text that is not found.
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    // Only line feeds split the text: the form feed poppler writes after a page stays at the front
    // of the next line.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n');
}

// A text with every space (ideographic ones too) and line break left out.
QString unspaced(QString text)
{
    // Without the Unicode option \s matches only ASCII white space and would leave the ideographic
    // space U+3000 in the text.
    static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(space);
}

// The whole text of a PDF in the order it was drawn, unspaced: a value wrapped over lines
// reads as one (the order of drawing, because poppler's reading order joins a line that ends
// in a hyphen to the next without it).
QString pdfRun(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return unspaced(QString::fromUtf8(pdftotext.readAllStandardOutput()));
}

// Where each word poppler finds on the pages stands, by its text, in points from the top left.
QMultiHash<QString, QRectF> wordBoxes(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QMultiHash<QString, QRectF> boxes;
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return boxes;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        boxes.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return boxes;
}

// The height of each word poppler finds on the pages, by its text: the size it is set in.
QMultiHash<QString, double> wordHeights(const QString &path)
{
    QMultiHash<QString, double> heights;
    const QMultiHash<QString, QRectF> boxes = wordBoxes(path);
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        heights.insert(it.key(), it.value().height());
    return heights;
}

// Where each text stands on the first line that holds all of them; empty when none does.
QList<qsizetype> columnsOnOneLine(const QStringList &lines, const QStringList &texts)
{
    // The offsets are character positions in the line, good for comparing the order of columns but
    // not for measuring distances. A text missing from the line gives -1, which rules the whole
    // line out.
    for (const QString &line : lines) {
        QList<qsizetype> at;
        for (const QString &t : texts)
            at.append(line.indexOf(t));
        if (!at.contains(-1))
            return at;
    }
    return {};
}

// Finds the first line that contains the text anywhere in it, or -1. A short text also matches
// inside a longer one: "R-1" would be found in a line with "R-10".
int lineOf(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text))
            return i;
    }
    return -1;
}

// The page footers: the lines that hold a page number alone, spaces left out.
QStringList pageNumbers(const QStringList &lines)
{
    QStringList found;
    // The sign after the number is optional because the simple lists print "1頁" while the detailed
    // reports print a bare "1".
    static const QRegularExpression number(QStringLiteral("^\\d+頁?$"));
    // Each line is taken by copy, since the spaces are removed in place: "   1 頁" becomes "1頁" and
    // matches.
    for (QString line : lines) {
        line.remove(u' ');
        if (number.match(line).hasMatch())
            found.append(line);
    }
    return found;
}

// A docket number that sorts and reads back as the row it was made for.
QString docketOf(int row)
{
    // Padded with zeros to six digits, so row 42 gives "R-000042". With equal lengths no docket
    // number is part of another one, and the text order is the row order, up to row 999999.
    return QStringLiteral("R-%1").arg(row, 6, 10, QChar(u'0'));
}

// The values of the annuity list's columns for a row: its docket number, an applicant and a
// title that differ from row to row, a year and a deadline.
QVariant annuityValue(int row, int column)
{
    // The amount of text varies with the row: row 0 has two applicants and the long title, row 1
    // one applicant and the short title, row 2 one applicant and the long title.
    switch (column) {
    case 0:
        return docketOf(row);
    case 1:
        return row % 3 == 0 ? QStringLiteral("大和化学株式会社\n山田工業株式会社") : QStringLiteral("鈴木商事株式会社");
    case 2:
        return row % 2 == 0 ? QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置") : QStringLiteral("検査装置");
    case 3:
        // Runs from 1 to 20 and starts again: row 19 gives "20", row 20 gives "1".
        return QString::number(row % 20 + 1);
    default:
        return QStringLiteral("2024-03-01");
    }
}

// Rows made as they are asked for, which remember the furthest row asked.
class WatchedRows : public ReportRows::Source
{
public:
    explicit WatchedRows(int count)
        : m_count(count)
    {
    }
    int count() const override { return m_count; }
    QVariant value(int row, int column) const override
    {
        // Only asking for a value moves the mark; count() can be called freely without counting as
        // a read of the rows.
        furthest = std::max(furthest, row);
        return annuityValue(row, column);
    }
    // Mutable because value() is const; -1 means that no value has been asked for yet.
    mutable int furthest = -1;

private:
    int m_count;
};

// The annuity list of the deadline window over rows, with the detailed reports' total when asked.
Report annuityList(ReportRows rows, bool total, const QDate &today)
{
    // No list is needed here: the simple report supplies the titles, columns and date, and its
    // rows are replaced on the next line.
    Report report = Report::simple(DeadlineKind::Annuity, nullptr, QString(), today);
    report.rows = std::move(rows);
    report.totalInFooter = total;
    return report;
}

// Builds all values up front, for tests that look at the printed content; those that check how far
// the rows are read pass a WatchedRows to the other overload.
Report annuityList(int count, bool total, const QDate &today)
{
    QList<QList<QVariant>> values;
    for (int row = 0; row < count; ++row)
        values.append({annuityValue(row, 0), annuityValue(row, 1), annuityValue(row, 2), annuityValue(row, 3), annuityValue(row, 4)});
    return annuityList(ReportRows(std::make_shared<ListReportRows>(values)), total, today);
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // One folder for the whole test object, removed with its contents when the object goes. Tests
    // that use the same file name write over each other's output.
    QTemporaryDir m_out{QDir::tempPath() + QStringLiteral("/reports-XXXXXX")};
    // A fixed day, so that the date printed in the header does not depend on when the tests run.
    const QDate m_today{2024, 1, 5};

    QStringList render(const Report &report)
    {
        const QString path = m_out.filePath(report.name + QStringLiteral(".pdf"));
        QString error;
        // Only logged, because QVERIFY leaves the function with a plain return, which a function
        // that returns lines cannot do.
        if (!ReportPdf::write(report, path, &error))
            qWarning() << error;
        return pdfLines(path);
    }

private slots:
    // QtTest calls this before each test function and again for each of its data rows, so
    // applications inserted by one run are not counted in the next.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
    }
    // Released here so that the old database is gone before init() builds the next one; assigning
    // over it there would construct the new one while the old still lived.
    void cleanup() { m_db.reset(); }

    void simpleReportsPrintTheListsAsShown_data()
    {
        QTest::addColumn<DeadlineKind>("kind");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rowsInOrder"); // a text of each row, top to bottom
        QTest::newRow("examination, all") << DeadlineKind::Examination << int(DeadlineSearch::Show::All) << "［出願審査請求期限リスト］"
                                          << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（出願日）", "（審査請求期限日）", "（法定期限日）"}
                                          << QStringList{"2024/01/05", "2024/04/05"};
        QTest::newRow("intermediate, open only") << DeadlineKind::Intermediate << int(DeadlineSearch::Show::Open) << "［中間処理期限リスト］"
                                                 << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（内容）", "（期限日）", "（法定期限）"}
                                                 << QStringList{"審尋", "拒絶理由通知"};
        QTest::newRow("annuity, done only") << DeadlineKind::Annuity << int(DeadlineSearch::Show::Done) << "［年金納付期限リスト］"
                                            << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（納付年分）", "（納付期限日）", "（法定期限日）"}
                                            << QStringList{"2024/03/01"};
    }
    void simpleReportsPrintTheListsAsShown()
    {
        QFETCH(DeadlineKind, kind);
        QFETCH(int, shown);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rowsInOrder);
        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        QVERIFY(search.run(0, QString(), &error));
        QVERIFY(search.show(kind, DeadlineSearch::Show(shown), &error));
        const QStringList lines = render(Report::simple(kind, search.list(kind), QStringLiteral("[期限一覧] 2024/01/05 ～ 2024/04/05"), m_today));
        QVERIFY(!lines.isEmpty());
        QVERIFY(lineOf(lines, title) >= 0);
        QVERIFY(lineOf(lines, QStringLiteral("[期限一覧] 2024/01/05 ～ 2024/04/05")) >= 0);
        QVERIFY(lineOf(lines, QStringLiteral("2024年1月5日")) >= 0);
        const QList<qsizetype> at = columnsOnOneLine(lines, headers);
        QVERIFY2(!at.isEmpty(), "the header texts stand on one line");
        QVERIFY(std::is_sorted(at.begin(), at.end()));
        int previous = lineOf(lines, headers.first());
        for (const QString &row : rowsInOrder) {
            const int line = lineOf(lines.mid(previous + 1), row);
            QVERIFY2(line >= 0, qPrintable(row));
            previous += line + 1;
        }
        QCOMPARE(search.list(kind)->count() > 0, true);
        QCOMPARE(pageNumbers(lines), QStringList{"1頁"});
        // 審尋 is stored on a Sunday: its row names the Monday as the legal deadline, no other row one.
        const int onSunday = lineOf(lines, QStringLiteral("2024/03/10"));
        QCOMPARE(lineOf(lines, QStringLiteral("2024/03/11")), onSunday < 0 ? -1 : onSunday);
    }

    void printJobsTakeTheReportsOwnOrientation()
    {
        // The orientation goes with the job's page layout; no printer's own settings change.
        QCOMPARE(ReportPdf::pageLayout(Report::simple(DeadlineKind::Annuity, nullptr, QString(), m_today)).orientation(),
                 QPageLayout::Portrait);
        // The detailed reports take an opened row set instead of a list; only their orientation is
        // looked at here, so the query needs no condition or order.
        RowSet::Source source;
        source.statement = QStringLiteral("select * FROM 出願管理");
        source.table = Schema::applications;
        QString error;
        const std::shared_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(ReportPdf::pageLayout(Report::detailedAnnuity(rows, QString(), QString(), m_today)).orientation(),
                 QPageLayout::Landscape);
        QCOMPARE(ReportPdf::pageLayout(Report::detailedExamination(rows, QString(), QString(), m_today)).orientation(),
                 QPageLayout::Landscape);
        const QStringList lines = render(Report::simple(DeadlineKind::Annuity, nullptr, QString(), m_today));
        QVERIFY(lineOf(lines, QStringLiteral("［年金納付期限リスト］")) >= 0); // a list without rows still prints its page
    }

    void everyValueIsPrintedWhole_data()
    {
        QTest::addColumn<QString>("report"); // DataReport2, DataReport1 or DataReport6
        QTest::addColumn<QVariantMap>("values");
        // The applicants are separated by line breaks, which unspaced() drops on both sides of the
        // comparison: the three names must be printed directly one after the other.
        const QString applicants = QStringLiteral("大和化学株式会社\n山田工業株式会社\n鈴木商事株式会社");
        const QString title = QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置を備えた電子機器並びにその検査方法と検査装置");
        QTest::newRow("annuity: registration numbers") << "DataReport2"
                                                       << QVariantMap{{"登録番号", "特許第3112534号"}, {"四法", "実用新案登録願"},
                                                                      {"特許出願人", applicants}, {"整理番号", "P2014-0112-US-DIV"}};
        QTest::newRow("annuity: a utility model") << "DataReport2" << QVariantMap{{"登録番号", "実用新案登録第3201234号"}, {"特許出願人", "大和化学株式会社"}};
        QTest::newRow("examination: long title, three applicants")
            << "DataReport1" << QVariantMap{{"発明の名称", title}, {"特許出願人", applicants}, {"出願番号", "特願2014-123456"},
                                            {"客先包袋番号", "KA-2014-000123-JP"}};
        QTest::newRow("simple examination: applicants and title") << "DataReport6"
                                                                  << QVariantMap{{"特許出願人", applicants}, {"発明の名称", title},
                                                                                 {"整理番号", "P2014-0112-US-DIV2"}};
    }
    void everyValueIsPrintedWhole()
    {
        QFETCH(QString, report);
        QFETCH(QVariantMap, values);
        QVariantMap application{{"出願ID", 50}, {"出願日", "2014/3/3"}, {"審査請求期限日", "2017/3/3"}, {"登録日", "2016/5/5"},
                                {"権利存続期間満了日", "2034/3/3"}, {"納付期限日", "2024/3/3"}, {"納付年分", "10"}};
        // The values of the data row replace defaults under the same key. Only they are looked for
        // on the page; the defaults just fill the other columns.
        application.insert(values);
        RowSet::Source source;
        // The last two columns come from the query as constants, which is why they are taken out
        // of the stored values below. The ID 50 ties the query to the row inserted.
        source.statement = QStringLiteral("select 出願管理.*, '2024-03-03' AS 納付期限日, '10' AS 納付年分 FROM 出願管理 WHERE 出願ID = 50");
        source.table = Schema::applications;
        QVariantMap stored = application;
        stored.remove(QStringLiteral("納付期限日"));
        stored.remove(QStringLiteral("納付年分"));
        TestDatabase::insert(Schema::applications, stored);
        QString error;
        const std::shared_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        // The name only selects the builder; any name other than the first two, here DataReport6,
        // gives the simple examination list.
        const Report made = report == QStringLiteral("DataReport2")   ? Report::detailedAnnuity(rows, QString(), QString(), m_today)
                            : report == QStringLiteral("DataReport1") ? Report::detailedExamination(rows, QString(), QString(), m_today)
                                                                      : Report::simple(DeadlineKind::Examination, rows.get(), QString(), m_today);
        const QString path = m_out.filePath(QStringLiteral("whole.pdf"));
        QVERIFY2(ReportPdf::write(made, path, &error), qPrintable(error));
        const QString printed = pdfRun(path);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString value = unspaced(it.value().toString());
            QVERIFY2(printed.contains(value), qPrintable(it.key() + QStringLiteral(": ") + value + QStringLiteral(" / ") + printed));
        }
        // No text on the page may be shortened with an ellipsis, which also covers the defaults
        // that the loop does not look for.
        QVERIFY(!printed.contains(QStringLiteral("…")));
    }

    void headerTextsAreWholeAndEachRoleHasOneSize()
    {
        DeadlineSearch search(Connection::name);
        QString error;
        search.setPeriod(QDate(2024, 1, 5), QDate(2024, 4, 5));
        QVERIFY(search.run(0, QString(), &error));
        // A description of three lines: the conditions of two steps and the period.
        const QString description = QStringLiteral("[特許出願人] *大和化学株式会社 / [発明の名称] *半導体装置の製造方法 / [期限一覧] 2024/01/05 ～ 2024/04/05");
        // A month and a day of two digits give a longer date text than m_today does, so the header
        // has to hold "2026年12月15日" whole.
        const Report report = Report::simple(DeadlineKind::Intermediate, search.list(DeadlineKind::Intermediate), description, QDate(2026, 12, 15));
        const QString path = m_out.filePath(QStringLiteral("header.pdf"));
        QVERIFY2(ReportPdf::write(report, path, &error), qPrintable(error));
        QVERIFY(pdfRun(path).contains(unspaced(description)));
        QVERIFY(lineOf(pdfLines(path), QStringLiteral("2026年12月15日")) >= 0);

        const QMultiHash<QString, double> heights = wordHeights(path);
        // The page-header texts in one size; the deadlines in the size of the other values.
        const QList<double> headers = heights.values(QStringLiteral("（整理番号）")) + heights.values(QStringLiteral("（出願人）"))
                                      + heights.values(QStringLiteral("（内容）")) + heights.values(QStringLiteral("（期限日）"));
        // Each of the four headers must be found exactly once as a whole word; one that was broken
        // in two or repeated on a second page would change the count.
        QCOMPARE(headers.size(), 4);
        // The heights are differences of rounded decimals, so equal sizes are compared with a
        // small tolerance.
        for (double h : headers)
            QVERIFY2(qAbs(h - headers.first()) < 0.01, qPrintable(QString::number(h)));
        const QList<double> dates = heights.values(QStringLiteral("2024/02/01"));
        const QList<double> dockets = heights.values(QStringLiteral("A-1"));
        // Checked before first() is called below, which must not be done on an empty list.
        QVERIFY(!dates.isEmpty() && !dockets.isEmpty());
        QVERIFY2(qAbs(dates.first() - dockets.first()) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(dates.first()).arg(dockets.first())));
    }

    void detailedReportWrapsLongFieldsCountsRowsAndNumbersPages()
    {
        const QString longTitle = QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置を備えた電子機器");
        // IDs 10 to 69 make the 60 rows that the total is checked against, and the query starts at
        // the same 10.
        for (int id = 10; id < 70; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("Z-%1").arg(id)},
                                                        {"発明の名称", longTitle}, {"審査請求期限日", "2024/3/1"}});
        RowSet::Source source;
        source.statement = QStringLiteral("select * FROM 出願管理 WHERE 出願ID >= 10 ORDER BY 出願ID");
        source.table = Schema::applications;
        QString error;
        const std::shared_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        const QStringList lines = render(Report::detailedExamination(rows, QStringLiteral("[ 山田工業株式会社　様]"),
                                                                     QStringLiteral("審査請求期限日： 2024/1/5 ～ 2024/4/5"), m_today));
        QVERIFY(lineOf(lines, QStringLiteral("出願審査請求対象リスト")) >= 0);
        // Compared without spaces and over joined lines, because the name is printed with an
        // ideographic space and poppler may add blanks of its own.
        QVERIFY(unspaced(lines.join(QString())).contains(QStringLiteral("[山田工業株式会社様]")));
        const QList<qsizetype> at = columnsOnOneLine(lines, {"御社包袋", "出願番号", "出願日", "発明の名称", "出願人", "審査請求期限",
                                                             "審査請求日", "弊所整理番号"});
        QVERIFY(!at.isEmpty());
        QVERIFY(std::is_sorted(at.begin(), at.end()));
        QVERIFY(lineOf(lines, QStringLiteral("対象合計件数：60")) >= 0);
        QVERIFY(lineOf(lines, QStringLiteral("Z-10")) < lineOf(lines, QStringLiteral("Z-69")));
        // The title wraps into its second line: its end is printed, not cut off.
        const int start = lineOf(lines, QStringLiteral("Z-10"));
        QVERIFY(lines.mid(start - 1, 3).join(u' ').contains(QStringLiteral("電子機器")));
        QVERIFY(lineOf(lines, QStringLiteral("…")) < 0);
        // 60 two-line rows take several landscape pages, each numbered in turn.
        const QStringList numbers = pageNumbers(lines);
        QVERIFY(numbers.size() >= 3);
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i], QString::number(i + 1));
    }

    void detailedReportsNameTheLegalDeadlineUnderAClosedDay_data()
    {
        QTest::addColumn<QString>("report"); // DataReport1 or DataReport2
        QTest::addColumn<bool>("oneLineRows"); // no field of two lines: rows are one line high unless they grow
        QTest::newRow("examination request") << "DataReport1" << false;
        QTest::newRow("annuity") << "DataReport2" << false;
        QTest::newRow("annuity, rows of one line") << "DataReport2" << true;
    }
    // A deadline stored on a day the patent office is closed (the year end; a Sunday) names the
    // next open day under it, inside its own row; one on an open day names none.
    void detailedReportsNameTheLegalDeadlineUnderAClosedDay()
    {
        QFETCH(QString, report);
        QFETCH(bool, oneLineRows);
        const QStringList stored = {"2024/12/29", "2024/3/10", "2024/4/5"};
        for (int i = 0; i < stored.size(); ++i)
            TestDatabase::insert(Schema::applications, {{"出願ID", 10 + i}, {"整理番号", QStringLiteral("L-%1").arg(10 + i)},
                                                        {"四法", "特許"}, {"審査請求期限日", stored[i]}});
        RowSet::Source source;
        // The annuity report reads the same deadlines as its payment deadlines.
        source.statement = QStringLiteral("select 出願管理.*, 審査請求期限日 AS 納付期限日 FROM 出願管理 WHERE 出願ID >= 10 ORDER BY 出願ID");
        source.table = Schema::applications;
        QString error;
        const std::shared_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        Report made = report == QStringLiteral("DataReport1") ? Report::detailedExamination(rows, QString(), QString(), m_today)
                                                              : Report::detailedAnnuity(rows, QString(), QString(), m_today);
        for (Report::Column &c : made.columns)
            c.twoLines = c.twoLines && !oneLineRows;
        const QString path = m_out.filePath(report + QStringLiteral("-legal.pdf"));
        QVERIFY2(ReportPdf::write(made, path, &error), qPrintable(error));

        const QMultiHash<QString, QRectF> words = wordBoxes(path);
        QCOMPARE(words.count(QStringLiteral("法定")), 2);
        QVERIFY(!words.contains(QStringLiteral("2024/04/08"))); // the open day is its own legal deadline
        // The deadline column from top to bottom: each text below the one before, none overlapping.
        const QStringList column = {"2024/12/29", "2025/01/06", "2024/03/10", "2024/03/11", "2024/04/05"};
        QRectF above;
        for (const QString &text : column) {
            QCOMPARE(words.count(text), 1);
            const QRectF box = words.value(text);
            QVERIFY2(above.isNull() || box.top() >= above.bottom() - 0.5, qPrintable(text));
            QVERIFY2(above.isNull() || (box.left() < above.right() && above.left() < box.right()), qPrintable(text));
            above = box;
        }
        // Each legal date follows its label, within the row of its docket.
        const QList<std::pair<QString, QString>> legalOf = {{"2025/01/06", "L-10"}, {"2024/03/11", "L-11"}};
        for (const auto &[legal, docket] : legalOf) {
            const QRectF box = words.value(legal);
            QVERIFY2(words.value(docket).top() < box.top(), qPrintable(legal));
            QVERIFY(std::ranges::any_of(words.values(QStringLiteral("法定")), [&](const QRectF &label) {
                return qAbs(label.center().y() - box.center().y()) < 1 && label.right() <= box.left();
            }));
        }
    }

    // Pages are written to the file as they are painted: every row once, in order, on as many
    // pages as the preview counts, each numbered in turn.
    void aLongReportIsWrittenWholeInOrder_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("total");
        QTest::newRow("one page") << 5 << false;
        QTest::newRow("several pages") << 260 << false;
        QTest::newRow("several pages and the total") << 261 << true;
    }
    void aLongReportIsWrittenWholeInOrder()
    {
        QFETCH(int, rows);
        QFETCH(bool, total);
        const Report report = annuityList(rows, total, m_today);
        const QString path = m_out.filePath(QStringLiteral("long.pdf"));
        QString error;
        QVERIFY2(ReportPdf::write(report, path, &error), qPrintable(error));
        // Run here directly because the test needs the text unsplit, for counting form feeds and
        // comparing offsets.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished() && pdftotext.exitCode() == 0);
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QStringList printed;
        static const QRegularExpression docket(QStringLiteral("R-\\d{6}"));
        for (auto it = docket.globalMatch(text); it.hasNext();)
            printed.append(it.next().captured(0));
        QStringList expected;
        for (int row = 0; row < rows; ++row)
            expected.append(docketOf(row));
        // Comparing the whole lists catches a row that is missing, printed twice at a page break
        // or out of order.
        QCOMPARE(printed, expected);
        // A separate layout over the same printable area stands for the preview, so its count has
        // to agree with the pages that were written.
        const int pages = ReportLayout(report, ReportPdf::printableTwips(report)).pageCount();
        // Poppler ends every page with a form feed, the last one too, so their number is the
        // number of pages and not one less.
        QCOMPARE(int(text.count(u'\f')), pages);
        QStringList numbers;
        for (int page = 1; page <= pages; ++page)
            numbers.append(QStringLiteral("%1頁").arg(page));
        QCOMPARE(pageNumbers(text.split(u'\n')), numbers);
        QVERIFY(rows < 100 ? pages == 1 : pages > 3);
        // Works both ways: the total with the right count must be there when asked for, and must
        // not be there otherwise.
        QCOMPARE(text.contains(QStringLiteral("対象合計件数：%1").arg(rows)), total);
        if (total)
            QVERIFY(text.lastIndexOf(QStringLiteral("対象合計件数")) > text.lastIndexOf(docketOf(rows - 1)));
    }

    // The first page is laid out and painted from its own rows; the page count walks them all.
    void theFirstPageAsksOnlyForItsRows()
    {
        // Held by a shared pointer, so the test can still read the mark after the rows have been
        // handed to the report.
        const auto rows = std::make_shared<WatchedRows>(100000);
        const Report report = annuityList(ReportRows(rows), true, m_today);
        const ReportLayout layout(report, ReportPdf::printableTwips(report));
        QImage image(1200, 1600, QImage::Format_RGB32);
        QPainter painter(&image);
        // Scales the layout's units down to pixels: the image of 1200 by 1600 covers 24000 by
        // 32000 units.
        painter.scale(0.05, 0.05);
        layout.paintPage(painter, 0);
        // The lower bound shows that the page really read its rows, the upper one that it stopped
        // near its own end instead of going through all 100000.
        QVERIFY2(rows->furthest > 10 && rows->furthest < 200, qPrintable(QString::number(rows->furthest)));
        const int firstPage = rows->furthest;
        // The layout must already know from the first page whether a second one follows: the mark
        // may not move for this question.
        QVERIFY(layout.hasPage(1));
        QCOMPARE(rows->furthest, firstPage);
        const int pages = layout.pageCount();
        QCOMPARE(rows->furthest, 99999);
        // A rough lower bound from the rows read for page one. Had that page read up to row 49,
        // the report would need more than 100000 / 50 = 2000 pages.
        QVERIFY(pages > 100000 / (firstPage + 1));
        // Pages are counted from 0, so the index equal to the count is the first that does not
        // exist.
        QVERIFY(!layout.hasPage(pages));
        // The last page, painted after the count, holds the last row and the total.
        layout.paintPage(painter, pages - 1);
        QVERIFY(layout.hasPage(pages - 1));
    }

    // A write that fails while the pages stream out, or at the very end, or that is stopped,
    // leaves the old file as it was and nothing beside it.
    void aFailedLongWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("atTheEnd");
        // 0 means that nobody stops the write; the failure then comes from the limit on the file
        // size.
        QTest::addColumn<int>("stopAfterPages");
        QTest::newRow("while the pages are written") << false << 0;
        QTest::newRow("with the last bytes") << true << 0;
        QTest::newRow("stopped after two pages") << false << 2;
    }
    void aFailedLongWriteKeepsTheOldFile()
    {
        QFETCH(bool, atTheEnd);
        QFETCH(int, stopAfterPages);
        // A folder of its own, so that the listing at the end shows anything left beside the
        // report; the trial file is written outside it.
        QTemporaryDir folder(m_out.filePath(QStringLiteral("failed-XXXXXX")));
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        const QString trial = m_out.filePath(QStringLiteral("trial.pdf"));
        QString error;
        const Report report = annuityList(400, true, m_today);
        // The complete report is written once without a limit, to learn how many bytes it takes.
        QVERIFY2(ReportPdf::write(report, trial, &error), qPrintable(error));
        QVERIFY2(ReportPdf::write(annuityList(1, false, m_today), path, &error), qPrintable(error));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        // Closed so that the file can be opened again by its path after the attempt and shows what
        // then stands there.
        old.close();
        bool written = true;
        if (stopAfterPages > 0) {
            QList<int> told;
            // Returning false stops the write. Page 1 gives 1 < 2 and goes on, page 2 gives 2 < 2
            // and stops, so the pages told are 1 and 2. Wrong row numbers would stop it at page 1
            // and show up in the same list.
            written = ReportPdf::write(report, path, &error, [&](int pages, int rowsDone, int rows) {
                told.append(pages);
                // Rows are told as their pages are done, of all of them.
                return rows == 400 && rowsDone > 0 && rowsDone < rows && pages < stopAfterPages;
            });
            QVERIFY(!written);
            // A stop the caller asked for is not an error: write() returns false but leaves the
            // message empty.
            QCOMPARE(error, QString());
            QCOMPARE(told, (QList<int>{1, 2}));
        } else {
            // One byte less than the complete file lets everything but the end be written, while
            // 8192 bytes run out during the pages. The object lives to the end of this block,
            // before the old file is read back.
            FileSizeLimit disk(atTheEnd ? QFileInfo(trial).size() - 1 : 8192);
            QVERIFY(disk.isActive());
            written = ReportPdf::write(report, path, &error);
            QVERIFY(!written);
            // The message has to name the target path and the system's own text for a file that is
            // too large; that text comes in the local encoding and is decoded accordingly.
            QVERIFY2(error.contains(path) && error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        // Hidden files are listed too, so a temporary file whose name starts with a dot would also
        // be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    }
};

// Supplies main(). The generated file is included after it because a class with Q_OBJECT that is
// defined in a source file needs its moc output in the same file.
QTEST_MAIN(TestReports)
#include "tst_Reports.moc"
