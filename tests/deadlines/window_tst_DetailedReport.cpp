#include "DeadlineFixture.h"
#include "support/MainAppProbe.h"
#include "support/DialogActs.h"
#include "support/MainWindowFixture.h"

#include "common/SafeFile.h"
#include "deadlines/ListReportRows.h"
#include "deadlines/gui/ReportPreview.h"
#include "data/RowSet.h"
#include "records/Selection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

namespace {

using Act = DialogActs::Act;

// Runs open with acts answering its dialogs; returns the dialogs' titles.
QStringList throughDialogs(const std::function<void()> &open, QList<Act> acts)
{
    DialogActs dialogs(std::move(acts));
    open();
    return dialogs.titles();
}

template<typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromUtf8(name));
}

Act wizard(bool annuity, bool applicant, bool excludeDone)
{
    return [=](QDialog &d) {
        child<QRadioButton>(d, annuity ? "Option1(1)" : "Option1(0)")->setChecked(true);
        child<QCheckBox>(d, "Check1")->setChecked(applicant);
        child<QCheckBox>(d, "Check3")->setChecked(excludeDone);
        child<QPushButton>(d, "Command1")->click();
    };
}

// The sort dialog a report asks for: what it proposes is kept, in descending order.
Act sortProposal(QString *proposed)
{
    return [=](QDialog &d) {
        *proposed = child<QComboBox>(d, "Combo1")->currentText();
        child<QRadioButton>(d, "Option2")->setChecked(true);
        child<QPushButton>(d, "OKButton")->click();
    };
}

Act applicantStep(const QString &applicant)
{
    return [=](QDialog &d) {
        child<QComboBox>(d, "DataCombo2")->setEditText(applicant);
        child<QPushButton>(d, "Command1")->click();
    };
}

Act deadlineStep(const QString &from, const QString &to)
{
    return [=](QDialog &d) {
        child<QLineEdit>(d, "Text1(0)")->setText(from);
        child<QLineEdit>(d, "Text1(1)")->setText(to);
        child<QPushButton>(d, "Command1")->click();
    };
}

const Act closeBox = [](QDialog &) {};

} // namespace

class TestDetailedReport : public QObject, MainWindowFixture
{
    Q_OBJECT

public:
    TestDetailedReport() : MainWindowFixture(QDate(2024, 1, 5)) {}

private slots:
    void init()
    {
        QVERIFY(reset());
        DeadlineFixture::fill();
    }
    void cleanup() { db.reset(); }

    // The flow's stages are its own unit test; here the windows show them: the wizard, the
    // dialog of each stage, the report and its closing.
    void flowThroughItsStages_data()
    {
        QTest::addColumn<QList<Act>>("acts");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("rows");   // of the report; -1: no report
        QTest::addColumn<int>("levelAfter");
        const QString exam = QStringLiteral("レポート用　期限絞込み");
        const QString applicant = QStringLiteral("レポート用　特許出願人絞込み");
        QTest::newRow("applicant, open examination requests")
            << QList<Act>{wizard(false, true, true), applicantStep("山田"), deadlineStep("2024/1/5", "2024/4/5")}
            << QStringList{"レポート出力ウィザード", applicant, exam} << 1 << 2;
        QTest::newRow("annuities paid and unpaid")
            << QList<Act>{wizard(true, false, false), deadlineStep("2024/1/5", "2024/4/5")}
            << QStringList{"レポート出力ウィザード", exam} << 2 << 1;
        QTest::newRow("nothing found undoes both steps")
            << QList<Act>{wizard(false, true, true), applicantStep("存在しない出願人"), deadlineStep("2024/1/5", "2024/4/5")}
            << QStringList{"レポート出力ウィザード", applicant, exam} << -1 << 0;
        QTest::newRow("close box on the deadline step ends the flow")
            << QList<Act>{wizard(false, true, true), applicantStep("山田"), closeBox}
            << QStringList{"レポート出力ウィザード", applicant, exam} << -1 << 1;
        QTest::newRow("wizard cancelled") << QList<Act>{closeBox} << QStringList{"レポート出力ウィザード"} << -1 << 0;
    }
    void flowThroughItsStages()
    {
        QFETCH(QList<Act>, acts);
        QFETCH(QStringList, titles);
        QFETCH(int, rows);
        QFETCH(int, levelAfter);
        auto w = start();
        QVERIFY(w);
        QCOMPARE(throughDialogs([&] { w->findChild<QAction *>(QStringLiteral("mnuReport"))->trigger(); }, acts), titles);
        const QList<ReportPreview *> previews = w->findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), rows < 0 ? 0 : 1);
        QCOMPARE(MainAppProbe::selection(*w).history().level(), levelAfter);
        if (rows < 0)
            return;
        QCOMPARE(MainAppProbe::selection(*w).matchCount(), rows);
        // The printed report counts its rows.
        const QString pdf = db->folder() + QStringLiteral("/report.pdf");
        pickers.queuePath(pdf);
        previews.first()->savePdf();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("対象合計件数：%1").arg(rows)), qPrintable(printed.left(400)));
        // Closing the report returns to all applications.
        previews.first()->close();
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
        QCOMPARE(MainAppProbe::selection(*w).matchCount(), 4);
    }

    void aSortedReportProposesTheFilingDate()
    {
        QVariantMap latest = DeadlineFixture::application(5, "C-1", "山田工業株式会社", "2024/2/1", QVariant());
        latest[QStringLiteral("出願日")] = QStringLiteral("2022/6/1");
        TestDatabase::insert(Schema::applications, latest);
        auto w = start();
        QVERIFY(w);
        QString proposed;
        Act wizardWithSort = [](QDialog &d) {
            child<QRadioButton>(d, "Option1(0)")->setChecked(true);
            child<QCheckBox>(d, "Check1")->setChecked(false);
            child<QCheckBox>(d, "Check3")->setChecked(false);
            child<QCheckBox>(d, "Check2")->setChecked(true);
            child<QPushButton>(d, "Command1")->click();
        };
        const QStringList titles = throughDialogs([&] { w->findChild<QAction *>(QStringLiteral("mnuReport"))->trigger(); },
                                                  {wizardWithSort, deadlineStep("2024/1/5", "2024/4/5"), sortProposal(&proposed)});
        QCOMPARE(titles.last(), QStringLiteral("任意項目を対象に並べ替え"));
        QCOMPARE(proposed, QStringLiteral("出願日"));
        // The latest filing first.
        const RowSet *rows = MainAppProbe::selection(*w).rows();
        QCOMPARE(rows->valueAt(0, rows->columnIndex(QStringLiteral("出願ID"))).toInt(), 5);
    }

    // Saving a long report keeps the program answering, with its progress shown: stopping it
    // there leaves the file that was at the path as it was, and says nothing more.
    void aLongSaveCanBeStopped()
    {
        QList<QList<QVariant>> values;
        for (int row = 0; row < 200000; ++row)
            values.append({QStringLiteral("P2024-%1").arg(row), 5, QVariant(), QStringLiteral("2024-02-01"), QStringLiteral("山田工業株式会社")});
        Report report = Report::simple(DeadlineKind::Annuity, nullptr, QString(), QDate(2024, 1, 5));
        report.rows = ReportRows(std::make_shared<ListReportRows>(values));
        ReportPreview preview(report);
        preview.show();
        const QString pdf = db->folder() + QStringLiteral("/long.pdf");
        QVERIFY(SafeFile::write(pdf, "the old file", nullptr));
        pickers.queuePath(pdf);
        bool stopped = false;
        QTimer stop;
        stop.setInterval(50);
        QObject::connect(&stop, &QTimer::timeout, [&] {
            if (auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
                stopped = progress->labelText().contains(QStringLiteral("「long.pdf」"));
                progress->cancel();
            }
        });
        stop.start();
        preview.savePdf();
        QVERIFY(stopped);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the old file"));
        QCOMPARE(messages.shown().size(), 0);
        QCOMPARE(QDir(db->folder()).entryList({QStringLiteral("long*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.pdf")});
    }

    void refusedWhileNarrowedOrWithADeadlineList()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        w->findChild<QAction *>(QStringLiteral("mnuReport"))->trigger();
        QCOMPARE(messages.texts().last(), QStringLiteral("絞り込み検索中は、この詳細レポートの作成はできません。全対象に変更してから実行して下さい。"));
        QCOMPARE(messages.shown().last().title, QStringLiteral("レポート作成エラー"));
    }
};

QTEST_MAIN(TestDetailedReport)
#include "window_tst_DetailedReport.moc"
