#include "DeadlineFixture.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/Report.h"
#include "deadlines/ReportPdf.h"

#include <QPageLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Text as compared here: the PDF's text names some ideographs by their Kangxi radical code
// points (the same glyph), and a wave dash by another code point; both compare as one.
QString comparable(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).replace(QChar(0x301C), u'~');
}

// The text of a PDF as poppler lays it out: what a reader of the printed page sees.
QStringList pdfLines(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return comparable(QString::fromUtf8(pdftotext.readAllStandardOutput())).split(u'\n');
}

// Where each text stands on the first line that holds all of them; empty when none does.
QList<qsizetype> columnsOnOneLine(const QStringList &lines, const QStringList &texts)
{
    for (const QString &line : lines) {
        QList<qsizetype> at;
        for (const QString &t : texts)
            at.append(line.indexOf(comparable(t)));
        if (!at.contains(-1))
            return at;
    }
    return {};
}

int lineOf(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(comparable(text)))
            return i;
    }
    return -1;
}

// The page footers: the lines that hold a page number alone, spaces left out.
QStringList pageNumbers(const QStringList &lines)
{
    QStringList found;
    static const QRegularExpression number(QStringLiteral("^\\d+頁?$"));
    for (QString line : lines) {
        line.remove(u' ');
        if (number.match(line).hasMatch())
            found.append(line);
    }
    return found;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_out{QDir::tempPath() + QStringLiteral("/reports-XXXXXX")};
    const QDate m_today{2024, 1, 5};

    QStringList render(const Report &report)
    {
        const QString path = m_out.filePath(report.name + QStringLiteral(".pdf"));
        QString error;
        if (!ReportPdf::write(report, path, &error))
            qWarning() << error;
        return pdfLines(path);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
    }
    void cleanup() { m_db.reset(); }

    void simpleReportsPrintTheListsAsShown_data()
    {
        QTest::addColumn<DeadlineKind>("kind");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rowsInOrder"); // a text of each row, top to bottom
        QTest::newRow("examination, all") << DeadlineKind::Examination << int(DeadlineSearch::Show::All) << "［出願審査請求期限リスト］"
                                          << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（出願日）", "（審査請求期限日）"}
                                          << QStringList{"2024/01/05", "2024/04/05"};
        QTest::newRow("intermediate, open only") << DeadlineKind::Intermediate << int(DeadlineSearch::Show::Open) << "［中間処理期限リスト］"
                                                 << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（内容）", "（期限日）"}
                                                 << QStringList{"審尋", "拒絶理由通知"};
        QTest::newRow("annuity, done only") << DeadlineKind::Annuity << int(DeadlineSearch::Show::Done) << "［年金納付期限リスト］"
                                            << QStringList{"（整理番号）", "（出願人）", "（発明の名称）", "（納付年分）", "（納付期限日）"}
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
    }

    void printJobsTakeTheReportsOwnOrientation()
    {
        // The orientation goes with the job's page layout; no printer's own settings change.
        QCOMPARE(ReportPdf::pageLayout(Report::simple(DeadlineKind::Annuity, nullptr, QString(), m_today)).orientation(),
                 QPageLayout::Portrait);
        RowSet::Source source;
        source.statement = QStringLiteral("select * FROM 出願管理");
        source.table = Schema::applications;
        QString error;
        const auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(ReportPdf::pageLayout(Report::detailedAnnuity(*rows, QString(), QString(), m_today)).orientation(),
                 QPageLayout::Landscape);
        QCOMPARE(ReportPdf::pageLayout(Report::detailedExamination(*rows, QString(), QString(), m_today)).orientation(),
                 QPageLayout::Landscape);
        const QStringList lines = render(Report::simple(DeadlineKind::Annuity, nullptr, QString(), m_today));
        QVERIFY(lineOf(lines, QStringLiteral("［年金納付期限リスト］")) >= 0); // a list without rows still prints its page
    }

    void detailedReportWrapsLongFieldsCountsRowsAndNumbersPages()
    {
        const QString longTitle = QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置を備えた電子機器");
        for (int id = 10; id < 70; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("Z-%1").arg(id)},
                                                        {"発明の名称", longTitle}, {"審査請求期限日", "2024/3/1"}});
        RowSet::Source source;
        source.statement = QStringLiteral("select * FROM 出願管理 WHERE 出願ID >= 10 ORDER BY 出願ID");
        source.table = Schema::applications;
        QString error;
        const auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        const QStringList lines = render(Report::detailedExamination(*rows, QStringLiteral("[ 山田工業株式会社　様]"),
                                                                     QStringLiteral("審査請求期限日： 2024/1/5 ～ 2024/4/5"), m_today));
        QVERIFY(lineOf(lines, QStringLiteral("出願審査請求対象リスト")) >= 0);
        QVERIFY(lineOf(lines, QStringLiteral("[ 山田工業株式会社　様]")) >= 0);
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
};

QTEST_MAIN(TestReports)
#include "tst_Reports.moc"
