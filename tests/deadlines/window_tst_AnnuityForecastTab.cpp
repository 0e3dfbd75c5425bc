#include "AnnuityRegister.h"
#include "common/UiServices.h"
#include "deadlines/gui/AnnuityForecastTab.h"
#include "deadlines/gui/MonthBarChart.h"
#include "deadlines/gui/ReportPreview.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// 年金の予定 of the list window over the hand-built register: the list, the totals, the chart
// per month, the CSV and the report.
class TestAnnuityForecastTab : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    FixedClock m_clock{AnnuityRegister::today};
    std::unique_ptr<TestDatabase> m_db;

    template<typename T> static T *child(QWidget &w, const char *name) { return w.findChild<T *>(QString::fromUtf8(name)); }

    static void forecast(AnnuityForecastTab &tab, const QString &count, const QString &unit)
    {
        child<QComboBox>(tab, "cboAnnuityCount")->setEditText(count);
        child<QComboBox>(tab, "cboAnnuityUnit")->setEditText(unit);
        child<QPushButton>(tab, "cmdAnnuityForecast")->click();
    }

private slots:
    void initTestCase() { UiServices::install(&m_messages, &m_pickers, &m_clock); }
    void init()
    {
        m_messages.clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        AnnuityRegister::fill();
    }
    void cleanup() { m_db.reset(); }

    void listTotalsAndChart()
    {
        AnnuityForecastTab tab;
        tab.show();
        QVERIFY(!child<QPushButton>(tab, "cmdAnnuityCsv")->isEnabled());
        forecast(tab, QStringLiteral("2"), QStringLiteral("年"));
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(child<QLabel>(tab, "lblAnnuityPeriod")->text(), QStringLiteral("2025/1/6(月)　～　2027/1/6(水)"));
        auto *rows = child<QTableWidget>(tab, "DataGridAnnuity");
        QCOMPARE(rows->rowCount(), 9);
        QCOMPARE(rows->horizontalHeaderItem(6)->text(), QStringLiteral("納付期限日"));
        QCOMPARE(rows->item(3, 1)->text(), QStringLiteral("P-1"));
        QCOMPARE(rows->item(3, 6)->text(), QStringLiteral("2025-06-02"));
        QCOMPARE(rows->item(3, 8)->text(), QStringLiteral("68,600円"));
        auto *totals = child<QTableWidget>(tab, "DataGridAnnuityTotals");
        QCOMPARE(totals->item(0, 0)->text(), QStringLiteral("合計"));
        QCOMPARE(totals->item(0, 1)->text(), QStringLiteral("338,600円"));
        QCOMPARE(totals->item(2, 0)->text(), QStringLiteral("2026年"));
        QCOMPARE(totals->item(2, 1)->text(), QStringLiteral("189,100円"));
        const QMap<QDate, qint64> &months = child<MonthBarChart>(tab, "AnnuityChart")->months();
        QCOMPARE(months.size(), 25);
        QCOMPARE(months.value(QDate(2026, 7, 1)), qint64(87200));

        // A unit that is no period is told and leaves the forecast shown.
        forecast(tab, QStringLiteral("2"), QStringLiteral("ヶ月"));
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(rows->rowCount(), 9);
    }

    void csvAndReport()
    {
        AnnuityForecastTab tab;
        tab.show();
        forecast(tab, QStringLiteral("1"), QStringLiteral("年"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("予定.csv"));
        m_pickers.queuePath(path);
        child<QPushButton>(tab, "cmdAnnuityCsv")->click();
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import csv, json, sys\n"
                                                                                   "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                                                                   "    print(json.dumps(list(csv.reader(f))))"),
                                                 path});
        QVERIFY(python.waitForFinished());
        const QJsonArray lines = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(lines.at(0).toArray(), (QJsonArray{"期間", "2025-01-06 ～ 2026-01-06"}));
        QCOMPARE(lines.at(2).toArray().at(1).toString(), QStringLiteral("D-1"));
        QCOMPARE(lines.at(5).toArray().at(1).toString(), QStringLiteral("P-1")); // D-1's year 16, 2026-01-20, is outside
        QCOMPARE(lines.at(7).toArray(), (QJsonArray{"合計", "149500"}));
        QCOMPARE(lines.at(10).toArray(), (QJsonArray{"2025", "149500"}));
        QCOMPARE(lines.at(13).toArray(), (QJsonArray{"佐藤デザイン", "16900"}));
        QCOMPARE(lines.at(14).toArray(), (QJsonArray{"山田工業株式会社", "132600"}));
        QCOMPARE(lines.size(), 15);

        child<QPushButton>(tab, "cmdAnnuityReport")->click();
        ReportPreview *preview = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            preview = preview ? preview : qobject_cast<ReportPreview *>(top);
        QVERIFY(preview);
        QVERIFY(preview->pageCount() >= 1);
        preview->close();
    }
};

QTEST_MAIN(TestAnnuityForecastTab)
#include "window_tst_AnnuityForecastTab.moc"
