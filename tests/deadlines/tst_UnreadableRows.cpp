#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/RowSetCsv.h"
#include "data/Schema.h"
#include "deadlines/Report.h"
#include "deadlines/ReportPdf.h"
#include "support/SecondDesk.h"
#include "support/TestDatabase.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// A writer that reads a row set's rows page by page stops at the first page that cannot be read
// (here: another desk renamed the table after the set was opened), writes nothing, keeps the
// file that was there, and tells the failure once itself: the set does not signal it as well,
// which a window would show as a warning of its own for every page.
namespace {

bool execOn(const QString &connection, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (query.exec(sql))
        return true;
    qWarning() << query.lastError().text();
    return false;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUnreadableRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SecondDesk> m_other;
    std::shared_ptr<RowSet> m_rows;
    std::unique_ptr<QSignalSpy> m_signalled;

    // The first page of the rows read; the rest can no longer be.
    void breakAfterTheFirstPage()
    {
        QVERIFY(!m_rows->valueAt(0, m_rows->columnIndex(QStringLiteral("整理番号"))).toString().isEmpty());
        QVERIFY(execOn(m_other->name(), QStringLiteral("ALTER TABLE 出願管理 RENAME TO 出願管理の控え")));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(Connection::database().transaction());
        for (int id = 1; id <= 3000; ++id)
            TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), id},
                                                        {QStringLiteral("整理番号"), QStringLiteral("K%1").arg(id)},
                                                        {QStringLiteral("発明の名称"), QStringLiteral("発明%1").arg(id)},
                                                        {QStringLiteral("審査請求期限日"), QStringLiteral("2024/2/1")}});
        QVERIFY(Connection::database().commit());
        m_other = std::make_unique<SecondDesk>(m_db->databasePath());
        QVERIFY(m_other->isOpen());
        QString error;
        m_rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(m_rows, qPrintable(error));
        m_signalled = std::make_unique<QSignalSpy>(m_rows.get(), &RowSet::readFailed);
    }
    void cleanup()
    {
        m_signalled.reset();
        m_rows.reset();
        m_other.reset();
        m_db.reset();
    }

    void csvIsNotWrittenWithEmptyRows()
    {
        breakAfterTheFirstPage();
        const int failuresBefore = m_rows->readFailures();
        QString error;
        QVERIFY(!RowSetCsv::of(*m_rows, &error));
        QVERIFY2(error.contains(QStringLiteral("読み込めませんでした")), qPrintable(error));
        // It stopped at the first page it could not read, and told no one else.
        QCOMPARE(m_rows->readFailures(), failuresBefore + 1);
        QCOMPARE(m_signalled->count(), 0);
        QVERIFY(m_rows->readFailuresSignalled());
    }

    void pdfKeepsTheOldFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        const QByteArray old("%PDF-1.4 the report written before\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        breakAfterTheFirstPage();
        const Report report = Report::detailedExamination(m_rows, QStringLiteral("[ 　様]"), QString(), QDate(2024, 1, 5));
        int pagesTold = 0;
        QString error;
        QVERIFY(!ReportPdf::write(report, path, &error, [&](int, int, int) {
            ++pagesTold;
            return true;
        }));
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("読み込めませんでした")), qPrintable(error));
        QCOMPARE(contentsOf(path), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
        // The pages of the rows read before were written; the file ended at the first page of
        // the rows that could not be read, far from the report's last (3,000 rows).
        QVERIFY2(pagesTold > 0 && pagesTold < 30, qPrintable(QString::number(pagesTold)));
        QCOMPARE(m_rows->readFailures(), 1);
        QCOMPARE(m_signalled->count(), 0);
    }

    void printingStopsAndAbortsTheJob()
    {
        breakAfterTheFirstPage();
        const Report report = Report::detailedExamination(m_rows, QStringLiteral("[ 　様]"), QString(), QDate(2024, 1, 5));
        QByteArray printed;
        QBuffer out(&printed);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QPdfWriter printer(&out);
        int aborted = 0;
        QString error;
        QVERIFY(!ReportPdf::paint(report, printer, &error, [&] { ++aborted; }));
        QCOMPARE(aborted, 1);
        QVERIFY2(error.contains(QStringLiteral("印刷を中止しました")) && error.contains(QStringLiteral("読み込めませんでした")), qPrintable(error));
        QCOMPARE(m_rows->readFailures(), 1);
        QCOMPARE(m_signalled->count(), 0);
    }
};

QTEST_MAIN(TestUnreadableRows)
#include "tst_UnreadableRows.moc"
