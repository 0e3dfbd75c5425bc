#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/RecordEditing.h"
#include "records/RecordWindowState.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The add command's part on the rows when the row shown holds a change that cannot be stored,
// and what leaving the record does in each state of the record.
class TestRecordEditing : public QObject
{
    Q_OBJECT

private slots:
    void addStopsWhenTheShownRowCannotBeStored()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "B"}});
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(rows, qPrintable(error));
        RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
        state.setTotalCount(2);
        RecordEditing editing(state, [&] { return rows.get(); });
        QVERIFY(rows->moveLast());
        rows->setValue(QStringLiteral("出願日"), QStringLiteral("2012/13/1"));

        const QString refusal = editing.add();
        QVERIFY(refusal.contains(QStringLiteral("出願日")));
        QVERIFY(!state.isAdding());
        QVERIFY(!rows->isAdding());
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->value(QStringLiteral("出願ID")).toInt(), 2); // not given the new number
        QCOMPARE(rows->text(QStringLiteral("出願日")), QStringLiteral("2012/13/1"));
        QCOMPARE(TestDatabase::joined("select 出願ID from 出願管理 order by rowid"), QStringLiteral("1,2"));

        // Mended, the add goes on with the next number.
        rows->setValue(QStringLiteral("出願日"), QStringLiteral("2012/12/1"));
        QCOMPARE(editing.add(), QString());
        QVERIFY(rows->isAdding());
        QCOMPARE(rows->value(QStringLiteral("出願ID")).toInt(), 3);
        QCOMPARE(TestDatabase::scalar("select 出願日 from 出願管理 where 出願ID = 2").toString(), QStringLiteral("2012-12-01"));
    }

    void leavingTakesTheStepTheRecordNeeds_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("stepSucceeds");
        QTest::addColumn<QString>("step");   // the window's step that ran; empty: none
        QTest::addColumn<bool>("left");
        QTest::newRow("nothing pending") << "unchanged" << false << "" << true;
        QTest::newRow("untouched new row") << "blank new" << false << "drop" << true;
        QTest::newRow("new row stored") << "new" << true << "store" << true;
        QTest::newRow("new row refused") << "new" << false << "store" << false;
        QTest::newRow("changes written") << "changed" << true << "write" << true;
        QTest::newRow("changes refused") << "changed" << false << "write" << false;
    }
    void leavingTakesTheStepTheRecordNeeds()
    {
        QFETCH(QString, record);
        QFETCH(bool, stepSucceeds);
        QFETCH(QString, step);
        QFETCH(bool, left);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(rows, qPrintable(error));
        RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
        state.setTotalCount(1);
        RecordEditing editing(state, [&] { return rows.get(); });
        QVERIFY(rows->moveFirst());
        if (record.endsWith(QStringLiteral("new")))
            QCOMPARE(editing.add(), QString());
        if (record == QStringLiteral("new") || record == QStringLiteral("changed"))
            rows->setValue(QStringLiteral("整理番号"), QStringLiteral("B"));

        QStringList ran;
        const bool result = editing.leave({[&] { ran.append(QStringLiteral("drop")); },
                                           [&] {
                                               ran.append(QStringLiteral("store"));
                                               return stepSucceeds;
                                           },
                                           [&] {
                                               ran.append(QStringLiteral("write"));
                                               return stepSucceeds;
                                           }});
        QCOMPARE(ran, step.isEmpty() ? QStringList() : QStringList{step});
        QCOMPARE(result, left);
    }
};

QTEST_GUILESS_MAIN(TestRecordEditing)
#include "tst_RecordEditing.moc"
