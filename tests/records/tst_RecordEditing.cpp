#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/RecordEditing.h"
#include "records/RecordWindowState.h"
#include "support/SecondDesk.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

std::unique_ptr<RowSet> openOn(const QString &connection, const QString &statement, const QString &table,
                               const QVariantList &parameters = {})
{
    QString error;
    auto rows = RowSet::open(connection, {statement, table, {}, parameters}, &error);
    if (!rows)
        qWarning("%s", qPrintable(error));
    return rows;
}

const QString kEntries = QStringLiteral("select 内容, 発生日, 期限日, 回答, 処理日, 整理番号 FROM 中間処理管理 WHERE 整理番号 = ? order by 内容");

bool runOn(const QString &connection, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    if (query.exec(sql))
        return true;
    qWarning("%s", qPrintable(query.lastError().text()));
    return false;
}

} // namespace

// The add command's part on the rows when the row shown holds a change that cannot be stored,
// what leaving the record does in each state of the record, and what a store does when other
// desks changed, deleted or added rows meanwhile.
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

    // Another desk changed one sub-list row that was changed here too, beside changes to the
    // record and to another row: nothing is stored, nothing typed is lost, the message names
    // the cell with both values, and the next store writes everything.
    void aConflictKeepsEveryTypedEditAndTheNextStoreSucceeds()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        for (const char *content : {"a", "b"})
            TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", content}});
        auto rows = openOn(Connection::name, QStringLiteral("select * FROM 出願管理"), Schema::applications);
        auto entries = openOn(Connection::name, kEntries, Schema::intermediate, {QStringLiteral("K1")});
        QVERIFY(rows && entries);
        entries->setBatch(true);
        RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
        RecordEditing editing(state, [&] { return rows.get(); }, [&] { return QList<RowSet *>{entries.get()}; },
                              {QStringLiteral("出願"), {QStringLiteral("中間処理")}});
        QVERIFY(rows->moveFirst());
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        QVERIFY(runOn(other.name(), QStringLiteral("UPDATE 中間処理管理 SET 回答 = '他の回答', 期限日 = '2031-01-05', "
                                                   "rowversion = rowversion + 1 WHERE 内容 = 'a'")));

        const int answer = entries->columnIndex(QStringLiteral("回答"));
        rows->setValue(QStringLiteral("備考"), QStringLiteral("こちらの備考"));
        entries->setValueAt(0, answer, QStringLiteral("こちらの回答"));
        entries->setValueAt(1, answer, QStringLiteral("二行目"));
        QString error;
        QVERIFY(!editing.write(&error));
        const RecordEditing::Conflict &conflict = editing.lastConflict();
        QVERIFY(conflict.happened);
        QVERIFY(!conflict.recordDeleted);
        QCOMPARE(conflict.lines, QStringList{QStringLiteral("中間処理の行「a」の回答: 他の端末「他の回答」、入力「こちらの回答」")});
        for (const char *typed : {"備考: こちらの備考", "回答: こちらの回答", "回答: 二行目"})
            QVERIFY2(conflict.details.contains(QString::fromUtf8(typed)), qPrintable(conflict.details));
        QVERIFY(!editing.conflictMessage().contains(QStringLiteral("削除")));
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理管理 where 回答 is not null and 回答 <> '他の回答'").toInt(), 0);
        QVERIFY(TestDatabase::scalar("select 備考 from 出願管理").isNull());
        // What was typed is still there; what nobody typed here shows the other desk's value.
        QCOMPARE(rows->text(QStringLiteral("備考")), QStringLiteral("こちらの備考"));
        QCOMPARE(entries->valueAt(0, answer).toString(), QStringLiteral("こちらの回答"));
        QCOMPARE(entries->valueAt(1, answer).toString(), QStringLiteral("二行目"));
        QCOMPARE(entries->valueAt(0, entries->columnIndex(QStringLiteral("期限日"))).toString(), QStringLiteral("2031-01-05"));

        QVERIFY2(editing.write(&error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理").toString(), QStringLiteral("こちらの備考"));
        QCOMPARE(TestDatabase::joined("select 回答 from 中間処理管理 order by 内容"), QStringLiteral("こちらの回答,二行目"));
        QCOMPARE(TestDatabase::scalar("select 期限日 from 中間処理管理 where 内容 = 'a'").toString(), QStringLiteral("2031-01-05"));
        QVERIFY(!editing.hasPendingChanges());
    }

    // An application deleted by another desk while this one changed it or its sub-list: the
    // store is all or nothing, and editing ends.
    void aStoreForAnApplicationDeletedElsewhereStoresNothing_data()
    {
        QTest::addColumn<bool>("recordChanged");
        QTest::newRow("sub-list only") << false;
        QTest::newRow("record and sub-list") << true;
    }
    void aStoreForAnApplicationDeletedElsewhereStoresNothing()
    {
        QFETCH(bool, recordChanged);
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "K2"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "a"}});
        auto rows = openOn(Connection::name, QStringLiteral("select * FROM 出願管理 order by 出願ID"), Schema::applications);
        auto entries = openOn(Connection::name, kEntries, Schema::intermediate, {QStringLiteral("K1")});
        QVERIFY(rows && entries);
        entries->setBatch(true);
        RecordWindowState state(QStringLiteral("出願ID"), Schema::maxApplications);
        state.setTotalCount(2);
        RecordEditing editing(state, [&] { return rows.get(); }, [&] { return QList<RowSet *>{entries.get()}; },
                              {QStringLiteral("出願"), {QStringLiteral("中間処理")}});
        QVERIFY(rows->moveFirst());
        state.switchEditing();
        SecondDesk other(db.databasePath());
        QVERIFY(runOn(other.name(), QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID = 1")));

        if (recordChanged)
            rows->setValue(QStringLiteral("備考"), QStringLiteral("消えた出願の備考"));
        entries->setValueAt(0, entries->columnIndex(QStringLiteral("回答")), QStringLiteral("消えた出願の回答"));
        QVERIFY(entries->addNew());
        entries->setValue(QStringLiteral("内容"), QStringLiteral("新しい中間処理"));
        entries->setValue(QStringLiteral("整理番号"), QStringLiteral("K1"));
        QString error;
        QVERIFY(!editing.write(&error));
        QVERIFY(editing.lastConflict().recordDeleted);
        QVERIFY(editing.conflictMessage().contains(QStringLiteral("この出願は他の端末で削除されています。何も登録していません。")));
        QVERIFY2(editing.lastConflict().details.contains(QStringLiteral("回答: 消えた出願の回答")), qPrintable(editing.lastConflict().details));
        QCOMPARE(editing.lastConflict().details.contains(QStringLiteral("備考: 消えた出願の備考")), recordChanged);
        QCOMPARE(TestDatabase::joined("select 内容 || '/' || coalesce(回答, '-') from 中間処理管理"), QStringLiteral("a/-"));
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);
        // The record left the rows, its sub-list waits for nothing, and editing has ended.
        QCOMPARE(rows->count(), 1);
        QCOMPARE(rows->text(QStringLiteral("整理番号")), QStringLiteral("K2"));
        QVERIFY(!entries->hasPendingChanges());
        QCOMPARE(state.phase(), RecordWindowState::Phase::Browsing);
        QCOMPARE(state.totalCount(), 1);
    }

    // Two desks add at once: the number is decided when the row is stored, and the desk whose
    // shown number another desk took first is told the one it got.
    void aNewRowTakesTheNumberTheDatabaseGivesWhenStored_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("idColumn");
        QTest::addColumn<QString>("textColumn");
        QTest::newRow("applications") << Schema::applications << "出願ID" << "整理番号";
        QTest::newRow("customers") << Schema::customers << "顧客ID" << "会社名";
    }
    void aNewRowTakesTheNumberTheDatabaseGivesWhenStored()
    {
        QFETCH(QString, table);
        QFETCH(QString, idColumn);
        QFETCH(QString, textColumn);
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id : {1, 2, 7})
            TestDatabase::insert(table, {{idColumn, id}, {textColumn, QStringLiteral("既存%1").arg(id)}});
        auto rows = openOn(Connection::name, QStringLiteral("select * FROM %1").arg(table), table);
        QVERIFY(rows);
        RecordWindowState state(idColumn, Schema::maxApplications);
        state.setTotalCount(3);
        RecordEditing editing(state, [&] { return rows.get(); });
        QCOMPARE(editing.add(), QString());
        QCOMPARE(rows->value(idColumn).toInt(), 8);
        rows->setValue(textColumn, QStringLiteral("こちら"));

        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        TestDatabase::insertInto(QSqlDatabase::database(other.name()), table, {{idColumn, 8}, {textColumn, QStringLiteral("他の端末")}});
        QString error;
        QVERIFY2(editing.write(&error), qPrintable(error));
        QCOMPARE(editing.renumbered().shown, 8);
        QCOMPARE(editing.renumbered().stored, 9);
        QCOMPARE(rows->value(idColumn).toInt(), 9);
        QCOMPARE(TestDatabase::joined(QStringLiteral("select %1 || ':' || %2 from %3 order by %1").arg(idColumn, textColumn, table)),
                 QStringLiteral("1:既存1,2:既存2,7:既存7,8:他の端末,9:こちら"));
        editing.stored();

        // Nobody else adding: the shown number is the one stored, and nothing is told.
        QCOMPARE(editing.add(), QString());
        QVERIFY2(editing.write(&error), qPrintable(error));
        QCOMPARE(editing.renumbered().stored, 0);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select max(%1) from %2").arg(idColumn, table)).toInt(), 10);
        editing.stored();

        // A number typed instead of the proposed one is the user's.
        QCOMPARE(editing.add(), QString());
        rows->setValue(idColumn, 5);
        QVERIFY2(editing.write(&error), qPrintable(error));
        QCOMPARE(editing.renumbered().stored, 0);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select count(*) from %2 where %1 = 5").arg(idColumn, table)).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRecordEditing)
#include "tst_RecordEditing.moc"
