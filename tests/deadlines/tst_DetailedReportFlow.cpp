#include "DeadlineFixture.h"

#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "deadlines/DetailedReportFlow.h"
#include "records/Selection.h"
#include "search/ExtractionStep.h"
#include "search/FieldSearch.h"

#include <QtTest>
#include <memory>

using Stage = ReportFlow::Stage;
using Kind = ReportFlow::Kind;

// The detailed report's flow driven stage by stage as the windows drive it: each due stage's
// step is run as its dialog builds it, and the dialog's closing is told to the flow.
class TestDetailedReportFlow : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    FixedClock m_clock{QDate(2024, 1, 5)};
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<FieldSearch> m_search;
    std::unique_ptr<DetailedReportFlow> m_flow;

    // The deadline step of the period 2024/1/5 to 2024/4/5 as the dialog builds it from the flow.
    ExtractionStep deadlineStep(const QString &from = QStringLiteral("2024/1/5")) const
    {
        const ReportFlow &flow = m_search->reportFlow();
        return ExtractionStep::dateStep(flow.deadlineField, from, QStringLiteral("2024/4/5"), flow.excludeDone);
    }

    static int column(const Report &report, const QString &field)
    {
        for (int i = 0; i < report.columns.size(); ++i) {
            if (report.columns.at(i).field == field)
                return i;
        }
        return -1;
    }

private slots:
    void init()
    {
        m_messages = ScriptedMessages();
        UiServices::install(&m_messages, &m_pickers, &m_clock);
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        DeadlineFixture::fill();
        m_selection = std::make_unique<Selection>(Connection::name);
        QString error;
        QVERIFY2(m_selection->resetAll(&error), qPrintable(error));
        m_search = std::make_unique<FieldSearch>(*m_selection);
        m_flow = std::make_unique<DetailedReportFlow>(*m_selection, *m_search);
    }
    void cleanup()
    {
        m_flow.reset();
        m_search.reset();
        m_selection.reset();
        m_db.reset();
    }

    void flowsThroughItsStages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("applicantStep");
        QTest::addColumn<bool>("excludeDone");
        QTest::addColumn<QString>("applicant");
        QTest::addColumn<QString>("from");        // of the deadline step; empty: its dialog is closed
        QTest::addColumn<QList<int>>("stages");   // the stages whose dialogs came up
        QTest::addColumn<int>("messagesShown");
        QTest::addColumn<int>("rows");            // of the report; -1: none
        QTest::addColumn<QString>("line");        // a header line the report prints
        QTest::addColumn<int>("levelAfter");
        const int applicantStage = int(Stage::ApplicantStep);
        const int deadlineStage = int(Stage::DeadlineStep);
        const int exam = int(Kind::Examination);
        const int annuity = int(Kind::Annuity);
        const QString from = QStringLiteral("2024/1/5");
        QTest::newRow("applicant, open examination requests")
            << exam << true << true << QStringLiteral("山田") << from << QList<int>{applicantStage, deadlineStage} << 1 << 1
            << QStringLiteral("[ 山田　様]") << 2;
        QTest::newRow("no applicant, done examination requests too")
            << exam << false << false << QString() << from << QList<int>{deadlineStage} << 1 << 2 << QStringLiteral("[ 　様]") << 1;
        QTest::newRow("annuities unpaid, each its own row")
            << annuity << false << true << QString() << from << QList<int>{deadlineStage} << 1 << 1
            << QStringLiteral("（納付済みの案件を除く）") << 1;
        QTest::newRow("annuities paid and unpaid")
            << annuity << false << false << QString() << from << QList<int>{deadlineStage} << 1 << 2
            << QStringLiteral("（納付済みの案件を含む）") << 1;
        QTest::newRow("applicant on annuities")
            << annuity << true << false << QStringLiteral("山田") << from << QList<int>{applicantStage, deadlineStage} << 1 << 2
            << QStringLiteral("（納付済みの案件を含む）") << 2;
        QTest::newRow("nothing found undoes both steps")
            << exam << true << true << QStringLiteral("存在しない出願人") << from << QList<int>{applicantStage, deadlineStage} << 1
            << -1 << QString() << 0;
        QTest::newRow("a failed deadline step ends the flow")
            << exam << true << true << QStringLiteral("山田") << QStringLiteral("日付でない") << QList<int>{applicantStage, deadlineStage}
            << 1 << -1 << QString() << 1;
        QTest::newRow("close box on the deadline step ends the flow")
            << exam << true << true << QStringLiteral("山田") << QString() << QList<int>{applicantStage, deadlineStage} << 0 << -1
            << QString() << 1;
    }
    void flowsThroughItsStages()
    {
        QFETCH(int, kind);
        QFETCH(bool, applicantStep);
        QFETCH(bool, excludeDone);
        QFETCH(QString, applicant);
        QFETCH(QString, from);
        QFETCH(QList<int>, stages);
        QFETCH(int, messagesShown);
        QFETCH(int, rows);
        QFETCH(QString, line);
        QFETCH(int, levelAfter);

        QCOMPARE(m_flow->refusal(), QString());
        m_flow->begin({Kind(kind), applicantStep, excludeDone, false});
        QList<int> seen;
        while (m_flow->stage() != Stage::None && seen.size() < 3) {
            seen.append(int(m_flow->stage()));
            if (m_flow->stage() == Stage::ApplicantStep) {
                m_search->run(ExtractionStep::textStep(QStringLiteral("特許出願人"), applicant, ExtractionStep::Match::Contains));
                m_flow->stepClosed(true);
            } else if (from.isEmpty()) {
                m_flow->stepClosed(false);
            } else {
                m_search->run(deadlineStep(from));
                m_flow->stepClosed(true);
            }
        }
        QCOMPARE(seen, stages);
        // The applicant step is silent; the deadline step tells what it found.
        QCOMPARE(m_messages.shown().size(), messagesShown);
        QCOMPARE(m_flow->reportDue(), rows >= 0);
        const std::optional<Report> report = m_flow->report(m_clock.today());
        QCOMPARE(report.has_value(), rows >= 0);
        if (report) {
            QCOMPARE(report->rows.size(), rows);
            QStringList headerLines;
            for (const Report::Text &text : report->header)
                headerLines.append(text.text);
            QVERIFY2(headerLines.contains(line), qPrintable(headerLines.join(u'|')));
            QCOMPARE(report->name, kind == int(Kind::Annuity) ? QStringLiteral("DataReport2") : QStringLiteral("DataReport1"));
        }
        QCOMPARE(m_selection->history().level(), levelAfter);
        // The flow's settings end with it, with or without a report: a later search is a plain one.
        const ReportFlow &after = m_search->reportFlow();
        QCOMPARE(after.stage, Stage::None);
        QCOMPARE(after.kind, Kind::Examination);
        QVERIFY(!after.excludeDone && !after.sortRequested);
        QVERIFY(!m_flow->reportDue());
    }

    // The report lists the rows by the deadline, unless the user sorted them.
    void reportOrder_data()
    {
        QTest::addColumn<bool>("sortRequested");
        QTest::addColumn<QString>("first");
        QTest::newRow("by the deadline") << false << QStringLiteral("A-1");
        QTest::newRow("as the user sorted") << true << QStringLiteral("A-2");
    }
    void reportOrder()
    {
        QFETCH(bool, sortRequested);
        QFETCH(QString, first);
        m_flow->begin({Kind::Examination, false, false, sortRequested});
        QCOMPARE(m_search->run(deadlineStep()), FieldSearch::Outcome::Found);
        m_flow->stepClosed(true);
        QCOMPARE(m_flow->sortRequested(), sortRequested);
        // What the sort dialog would do: the latest deadline first.
        m_selection->rows()->sort(QStringLiteral("審査請求期限日 Desc"));
        const std::optional<Report> report = m_flow->report(m_clock.today());
        QVERIFY(report);
        QCOMPARE(report->cell(0, column(*report, QStringLiteral("整理番号"))), first);
    }

    void refusedWhileNarrowedOrWithADeadlineList()
    {
        const QString refusal = QStringLiteral("絞り込み検索中は、この詳細レポートの作成はできません。全対象に変更してから実行して下さい。");
        m_selection->setDeadlineListActive(true);
        QCOMPARE(m_flow->refusal(), refusal);
        m_selection->setDeadlineListActive(false);
        QCOMPARE(m_search->run(ExtractionStep::textStep(QStringLiteral("整理番号"), QStringLiteral("A"),
                                                        ExtractionStep::Match::Contains)),
                 FieldSearch::Outcome::Found);
        QCOMPARE(m_flow->refusal(), refusal);
    }
};

QTEST_MAIN(TestDetailedReportFlow)
#include "tst_DetailedReportFlow.moc"
