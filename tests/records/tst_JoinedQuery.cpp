#include "records/JoinedQuery.h"

#include <QtTest>

// A step's rows are opened by their keys from a statement that leaves out the joins when no
// condition can look at the joined tables; a condition that might must keep them, or the keys
// would fail where the step's own statement runs.
class TestJoinedQuery : public QObject
{
    Q_OBJECT

private slots:
    void keysStatementKeepsTheJoinsOnlyWhereNeeded_data()
    {
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<bool>("joined");
        QTest::newRow("application numbers") << "出願ID In (1, 2)" << false;
        QTest::newRow("the applications' docket") << "ord.整理番号 = 'K1'" << false;
        QTest::newRow("a column name inside a word searched for") << "特許出願人 Like '%内容証明%'" << false;
        QTest::newRow("an intermediate entry's column") << "内容 = '拒絶理由通知'" << true;
        QTest::newRow("an annuity column, in any case") << "(出願日 Is Null AND 納付日 Is Null)" << true;
        QTest::newRow("the annuities' key, not 出願ID") << "id = 3" << true;
        QTest::newRow("a joined table by its alias") << "odd.整理番号 = 'K1'" << true;
        QTest::newRow("a column name searched for on its own") << "備考 Like '%期限日%'" << true;
    }
    void keysStatementKeepsTheJoinsOnlyWhereNeeded()
    {
        QFETCH(QString, conditions);
        QFETCH(bool, joined);
        const QString step = JoinedQuery::selectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE ") + conditions;
        const QString keys = JoinedQuery::keysStatement(step);
        QCOMPARE(keys.contains(JoinedQuery::fromClause()), joined);
        QVERIFY2(keys.endsWith(QStringLiteral(" WHERE ") + conditions), qPrintable(keys));
    }

    void annuityStepsListTheirAnnuityColumnsWithTheJoins()
    {
        const QString step = JoinedQuery::annuitySelectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 出願ID = 1");
        QCOMPARE(JoinedQuery::keysStatement(step),
                 QStringLiteral("select distinct 出願ID, 納付期限日, 納付日, 納付年分") + JoinedQuery::fromClause() + QStringLiteral(" WHERE 出願ID = 1"));
        QCOMPARE(JoinedQuery::keysStatement(JoinedQuery::allApplications()), QString());
    }
};

QTEST_GUILESS_MAIN(TestJoinedQuery)
#include "tst_JoinedQuery.moc"
