#include "AnnuityRegister.h"
#include "data/Connection.h"
#include "deadlines/AnnuityForecast.h"
#include "deadlines/AnnuityForecastReport.h"
#include "deadlines/ReportPdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

// The forecast of annuities over a hand-built register: which payments fall due in a period,
// their deadlines and fees, and the totals.
class TestAnnuityForecast : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

    static QString summary(const AnnuityForecast::Row &row)
    {
        return QStringLiteral("%1 %2-%3 %4 %5 %6")
            .arg(row.docket)
            .arg(row.firstYear)
            .arg(row.lastYear)
            .arg(row.due.toString(Qt::ISODate), row.lateEnd.toString(Qt::ISODate),
                 row.amount ? QString::number(*row.amount) : QStringLiteral("-"));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        AnnuityRegister::fill();
    }
    void cleanup() { m_db.reset(); }

    void twoYears()
    {
        AnnuityForecast forecast;
        QString error;
        QVERIFY2(forecast.run(Connection::name, QDate(2025, 1, 1), QDate(2026, 12, 31), AnnuityRegister::today, &error),
                 qPrintable(error));
        QStringList got;
        for (const AnnuityForecast::Row &row : forecast.rows())
            got.append(summary(row));
        const QStringList expected{
            "D-1 15-15 2025-01-20 2025-07-22 16900", // 7/20 a Sunday, 7/21 海の日
            "P-2 14-14 2025-02-25 2025-08-25 64000", // 2/24 the substitute holiday of 天皇誕生日
            "P-5 4-4 2025-04-01 2025-10-01 -",
            "P-1 11-11 2025-06-02 2025-12-02 68600",
            "D-1 16-16 2026-01-20 2026-07-21 16900",
            "T-2 6-10 2026-03-02 2026-09-02 16400",
            "P-5 5-5 2026-04-01 2026-10-01 -",
            "P-1 12-12 2026-06-01 2026-12-01 68600",
            "T-1 11-20 2026-07-13 2027-01-13 87200",
        };
        QCOMPARE(got, expected);
        const QList<AnnuityForecast::Row> &rows = forecast.rows();
        QCOMPARE(rows.at(3).note, QStringLiteral("6/1は閉庁日のため 6/2(月)"));
        QVERIFY2(rows.at(2).note.contains(QStringLiteral("請求項数がありません")), qPrintable(rows.at(2).note));
        QCOMPARE(rows.at(1).law, QStringLiteral("特許願"));
        QCOMPARE(rows.at(1).registrationNumber, QStringLiteral("第6000002号"));
        QCOMPARE(rows.at(1).applicationId, 2);

        QCOMPARE(forecast.total(), qint64(338600));
        QCOMPARE(forecast.totalsByYear(), (QMap<int, qint64>{{2025, 149500}, {2026, 189100}}));
        QCOMPARE(forecast.totalsByApplicant(),
                 (QMap<QString, qint64>{{"山田工業株式会社", 201200}, {"鈴木商事株式会社", 103600}, {"佐藤デザイン", 33800}}));
        const QMap<QDate, qint64> months = forecast.totalsByMonth();
        QCOMPARE(months.size(), 24);
        QCOMPARE(months.value(QDate(2025, 6, 1)), qint64(68600));
        QCOMPARE(months.value(QDate(2025, 3, 1)), qint64(0));
    }

    // The printed forecast: its rows and totals as the PDF's text, read back by poppler.
    void reportPrintsRowsAndTotals()
    {
        AnnuityForecast forecast;
        QString error;
        QVERIFY(forecast.run(Connection::name, QDate(2025, 1, 1), QDate(2026, 12, 31), AnnuityRegister::today, &error));
        const Report report = AnnuityForecastReport::of(forecast, AnnuityRegister::today);
        QCOMPARE(report.rows.size(), 9 + 1 + 2 + 3); // the rows, the total, two years, three applicants
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("年金の予定.pdf"));
        QVERIFY2(ReportPdf::write(report, path, &error), qPrintable(error));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished() && pdftotext.exitCode() == 0);
        static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(space);
        for (const char *printed : {"［年金の予定］", "合計338,600円", "P-1", "第11年分", "2025/6/2", "68,600円", "第11〜20年分",
                                    "87,200円", "2026年", "189,100円", "鈴木商事株式会社", "103,600円"})
            QVERIFY2(text.contains(QString::fromUtf8(printed)), qPrintable(text));
    }

    // The forecast tells how far it is and stops when told to, with nothing half-made.
    void progressAndStop()
    {
        AnnuityForecast forecast;
        QString error;
        QList<int> told;
        QVERIFY(forecast.run(Connection::name, QDate(2025, 1, 1), QDate(2026, 12, 31), AnnuityRegister::today, &error,
                             [&](int done, int total) {
                                 told.append(done);
                                 return total == 11;
                             }));
        QCOMPARE(told.size(), 11);
        QCOMPARE(told.last(), 10);
        error = QStringLiteral("before");
        QVERIFY(!forecast.run(Connection::name, QDate(2025, 1, 1), QDate(2026, 12, 31), AnnuityRegister::today, &error,
                              [](int done, int) { return done < 5; }));
        QVERIFY(error.isEmpty());
        QVERIFY(forecast.rows().isEmpty());
        QCOMPARE(forecast.total(), qint64(0));
    }

    // A period's ends are included; a later today ends a right whose payment went unpaid.
    void periodEndsAndLapses()
    {
        AnnuityForecast forecast;
        QString error;
        QVERIFY(forecast.run(Connection::name, QDate(2025, 6, 2), QDate(2025, 1, 20), AnnuityRegister::today, &error));
        QCOMPARE(forecast.rows().size(), 4);
        QCOMPARE(forecast.rows().first().docket, QStringLiteral("D-1"));
        QCOMPARE(forecast.rows().last().docket, QStringLiteral("P-1"));
        // By 2025-10-02 the late payments of D-1's year 15 (until 2025-07-22) and of P-5's
        // year 4 (until 2025-10-01) are over unpaid: both rights have ended.
        QVERIFY(forecast.run(Connection::name, QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2025, 10, 2), &error));
        QStringList dockets;
        for (const AnnuityForecast::Row &row : forecast.rows())
            dockets.append(row.docket);
        QCOMPARE(dockets, (QStringList{"T-2", "P-1", "T-1"}));
    }
};

QTEST_MAIN(TestAnnuityForecast)
#include "tst_AnnuityForecast.moc"
