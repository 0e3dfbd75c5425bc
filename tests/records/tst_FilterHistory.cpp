#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/FilterHistory.h"
#include "records/JoinedQuery.h"
#include "records/Selection.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

// Operations: P = push a step, B = back, F = forward, A = all applications.
class TestFilterHistory : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("condition");
        QTest::newRow("back at level 0 does nothing") << "B" << 0 << 0 << "";
        QTest::newRow("one push") << "P" << 1 << 1 << "[s1";
        QTest::newRow("forward at the top does nothing") << "PPF" << 2 << 2 << "[s1 / [s2";
        QTest::newRow("back from level 1 is all") << "PB" << 0 << 1 << "";
        QTest::newRow("back from 2") << "PPB" << 1 << 2 << "[s1";
        QTest::newRow("all then forward twice") << "PPAFF" << 2 << 2 << "[s1 / [s2";
        QTest::newRow("three, back twice, new step is step 2") << "PPPBBP" << 2 << 2 << "[s1 / [s4";
        QTest::newRow("... and forward does nothing") << "PPPBBPF" << 2 << 2 << "[s1 / [s4";
        QTest::newRow("all keeps stored steps") << "PPPA" << 0 << 3 << "";
    }
    void transitions()
    {
        QFETCH(QString, operations);
        QFETCH(int, level);
        QFETCH(int, stored);
        QFETCH(QString, condition);
        FilterHistory history;
        int pushes = 0;
        for (const QChar op : operations) {
            if (op == u'P') {
                const QString step = QStringLiteral("s%1").arg(++pushes);
                history.push(history.nextStatement(step), history.nextCondition(step));
            } else if (op == u'B') {
                if (history.back() == FilterHistory::Move::ToAll)
                    history.resetToAll();
            } else if (op == u'F') {
                history.forward();
            } else {
                history.resetToAll();
            }
        }
        QCOMPARE(history.level(), level);
        QCOMPARE(history.storedCount(), stored);
        QCOMPARE(history.condition(), condition);
    }

    void stepStatementsBuildOnTheJoinedQuery()
    {
        QCOMPARE(JoinedQuery::selectList().size(), 199);
        FilterHistory history;
        const QString first = history.nextStatement(QStringLiteral("四法 Like '%特許%'"));
        QCOMPARE(first, JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 四法 Like '%特許%'"));
        history.push(first, history.nextCondition(QStringLiteral("四法] * 特許")));
        QCOMPARE(history.nextStatement(QStringLiteral("x = 1")), first + QStringLiteral(" AND x = 1"));
        QCOMPARE(history.nextCondition(QStringLiteral("出願人] * 山田")), QStringLiteral("[四法] * 特許 / [出願人] * 山田"));
    }

    void selectionNarrowsAndWritesBack()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "P'1"}, {"四法", "特許願"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "D1"}, {"四法", "意匠登録願"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P'1"}, {"内容", "a"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P'1"}, {"内容", "b"}});
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        QCOMPARE(selection.rows()->text(QStringLiteral("出願ID")), QStringLiteral("1"));

        // The join repeats the patent for each of its entries; the selection lists it once.
        QVERIFY2(selection.narrow(QStringLiteral("四法 Like '%特許%'"), QStringLiteral("四法] * 特許"), &error), qPrintable(error));
        QCOMPARE(selection.rows()->count(), 1);
        QCOMPARE(selection.rows()->text(QStringLiteral("整理番号")), QStringLiteral("P'1"));
        // Rows of a narrowed selection still write back to their application.
        selection.rows()->setValue(QStringLiteral("備考"), QStringLiteral("narrowed"));
        QVERIFY2(selection.rows()->update(&error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理 where 出願ID = 2").toString(), QStringLiteral("narrowed"));

        QVERIFY(selection.narrow(QStringLiteral("出願ID = 99"), QStringLiteral("出願ID] 99"), &error));
        QCOMPARE(selection.rows()->count(), 0);
        QVERIFY(selection.stepBack(&error));
        QCOMPARE(selection.history().level(), 1);
    }

    void brokenStepKeepsSelection()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        RowSet *before = selection.rows();
        QSignalSpy replaced(&selection, &Selection::replaced);
        QVERIFY(!selection.narrow(QStringLiteral("無い列 = 1"), QStringLiteral("x] 1"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(selection.history().level(), 0);
        QCOMPARE(selection.rows(), before);
        QCOMPARE(replaced.count(), 0);
    }

    void failedStepLeavesTheHistoryAsItWas()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"四法", "特許願"}});
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        for (const char *step : {"出願ID = 1", "四法 Like '%特許%'", "1 = 1"})
            QVERIFY2(selection.narrow(QString::fromUtf8(step), QString::fromUtf8(step), &error), qPrintable(error));
        QVERIFY(selection.stepBack(&error));
        QVERIFY(selection.stepBack(&error));
        QVERIFY(!selection.narrow(QStringLiteral("無い列 = 1"), QStringLiteral("broken"), &error));
        QCOMPARE(selection.history().level(), 1);
        QCOMPARE(selection.history().storedCount(), 3);
        QVERIFY(selection.stepForward(&error));
        QVERIFY(selection.stepForward(&error));
        QCOMPARE(selection.history().level(), 3);
        QCOMPARE(selection.history().condition(), QStringLiteral("[出願ID = 1 / [四法 Like '%特許%' / [1 = 1"));
    }

    void unreadableApplicationsLeaveAnEmptySelection()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        Selection selection(Connection::name);
        QString error;
        QVERIFY(selection.resetAll(&error));
        QSqlQuery(Connection::database()).exec(QStringLiteral("DROP TABLE 出願管理"));
        QSignalSpy replaced(&selection, &Selection::replaced);
        QVERIFY(!selection.resetAll(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(selection.rows(), nullptr);
        QCOMPARE(selection.matchCount(), 0);
        QCOMPARE(replaced.count(), 1);
    }

    void releaseOfDeadlineListOnReset()
    {
        TestDatabase db;
        Selection selection(Connection::name);
        QSignalSpy release(&selection, &Selection::deadlineListReleaseRequested);
        selection.setDeadlineListActive(true);
        QString error;
        QVERIFY(selection.narrow(QStringLiteral("1 = 1"), QStringLiteral("x"), &error));
        QVERIFY(selection.stepBack(&error)); // back from level 1 is the same as all applications
        QCOMPARE(release.count(), 1);
        QVERIFY(!selection.deadlineListActive());
        QCOMPARE(selection.rows()->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFilterHistory)
#include "tst_FilterHistory.moc"
