#include "data/Connection.h"
#include "data/Schema.h"
#include "files/SqlName.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

QString catalogue(SideConnection &side)
{
    return side.scalar(QStringLiteral("select group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), char(10)) "
                                      "from (select * from sqlite_master order by name)"))
        .toString();
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // A name as the statements of the register write it stays that one name, quote marks and
    // all: the table and its column are found again under the names they were given.
    void quotedNamesStayOneName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Japanese") << QStringLiteral("出願管理の写し");
        QTest::newRow("a quote mark") << QStringLiteral("表\"1");
        QTest::newRow("two quote marks and a space") << QStringLiteral("a\"\" b");
    }
    void quotedNamesStayOneName()
    {
        QFETCH(QString, name);
        TestDatabase db;
        QVERIFY(db.isValid());
        QSqlQuery query(QSqlDatabase::database(Connection::name));
        QVERIFY2(query.exec(QStringLiteral("CREATE TABLE %1 (%1 TEXT)").arg(SqlName::quoted(name))), qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('x')").arg(SqlName::quoted(name))));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select count(*) from sqlite_master where name = '%1'")
                                          .arg(QString(name).replace(u'\'', QStringLiteral("''"))))
                     .toInt(),
                 1);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select %1 from %1").arg(SqlName::quoted(name))).toString(), QStringLiteral("x"));
    }

    void earlierFileKeepsRowsAndEverythingHungOnItsTables()
    {
        TestDatabase db;
        Connection::close();
        const QString path = db.folder() + QStringLiteral("/earlier.mdb");
        QString before;
        {
            SideConnection side(path);
            QVERIFY(side.createEarlierTables());
            for (const char *docket : {"P-1", "P-2", "P-3"})
                side.insert(Schema::applications, {{"出願ID", 1}, {"整理番号", docket}});
            QVERIFY(side.exec(QStringLiteral("DELETE FROM 出願管理 WHERE 整理番号 = 'P-2'")));
            // What an office may have added with its own tools.
            QVERIFY(side.exec(QStringLiteral("ALTER TABLE 出願管理 ADD COLUMN 社内メモ TEXT NOT NULL DEFAULT '-'")));
            QVERIFY(side.exec(QStringLiteral("UPDATE 出願管理 SET 社内メモ = 'keep' WHERE 整理番号 = 'P-3'")));
            QVERIFY(side.exec(QStringLiteral("CREATE INDEX idx_memo ON 出願管理(社内メモ)")));
            QVERIFY(side.exec(QStringLiteral("CREATE TABLE 削除記録 (整理番号 TEXT)")));
            QVERIFY(side.exec(QStringLiteral("CREATE TRIGGER log_delete AFTER DELETE ON 出願管理 "
                                             "BEGIN INSERT INTO 削除記録 VALUES (old.整理番号); END")));
            QVERIFY(side.exec(QStringLiteral("CREATE VIEW 番号一覧 AS SELECT 整理番号 FROM 出願管理")));
            for (int i = 0; i < 3; ++i)
                side.insert(Schema::annuities, {{"整理番号", "P-1"}});
            QVERIFY(side.exec(QStringLiteral("DELETE FROM 年金管理 WHERE ID = 3")));
            before = side.scalar(QStringLiteral("select group_concat(rowid || ':' || 整理番号 || ':' || 社内メモ, ' ') from 出願管理")).toString();
            QCOMPARE(before, QStringLiteral("1:P-1:- 3:P-3:keep"));
        }

        QString error;
        QVERIFY2(Connection::open(RegisterLocation::of(path), &error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理 where 整理番号 = 'p-3'").toInt(), 1);
        QCOMPARE(TestDatabase::scalar("select group_concat(rowid || ':' || 整理番号 || ':' || 社内メモ, ' ') from 出願管理").toString(), before);
        QCOMPARE(TestDatabase::scalar("select count(*) from sqlite_master where name in ('idx_memo', 'idx_app_docket', 'idx_ann_docket')").toInt(), 3);
        // The deadline lists search by these; an earlier file gets them on connecting.
        QCOMPARE(TestDatabase::scalar("select count(*) from sqlite_master where name in "
                                      "('idx_app_exam_deadline', 'idx_int_deadline', 'idx_ann_deadline', 'idx_int_docket')").toInt(), 4);
        // The order's index of an earlier file gives way to the one that holds the version too.
        QCOMPARE(TestDatabase::joined("select name from pragma_index_list('出願管理') where name like 'idx_app_id%'"),
                 QStringLiteral("idx_app_id_version"));
        QCOMPARE(TestDatabase::joined("select name from pragma_index_info('idx_app_id_version')"), QStringLiteral("出願ID,rowversion"));
        QCOMPARE(TestDatabase::scalar("select group_concat(整理番号, ' ') from 番号一覧").toString(), QStringLiteral("P-1 P-3"));
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"整理番号", "P-4"}});
        QCOMPARE(TestDatabase::scalar("select 社内メモ from 出願管理 where 出願ID = 4").toString(), QStringLiteral("-"));
        // The rows got the program's own key (their rowids) and a first version.
        QCOMPARE(TestDatabase::scalar("select count(*) from pragma_table_info('出願管理') where name = 'rowid' and pk = 1").toInt(), 1);
        QCOMPARE(TestDatabase::scalar("select rowid from 出願管理 where 出願ID = 4").toInt(), 4);
        QCOMPARE(TestDatabase::joined("select rowversion from 中間処理管理 union all select rowversion from 出願管理"), QStringLiteral("1,1,1"));
        QSqlQuery remove(Connection::database());
        QVERIFY(remove.exec(QStringLiteral("delete from 出願管理 where 整理番号 = 'P-1'")));
        QCOMPARE(TestDatabase::scalar("select group_concat(整理番号) from 削除記録").toString(), QStringLiteral("P-1"));
        // A key once given is not given again, although its row is gone.
        TestDatabase::insert(Schema::annuities, {{"整理番号", "P-3"}});
        QCOMPARE(TestDatabase::scalar("select max(ID) from 年金管理").toInt(), 4);

        // Once upgraded, connecting changes nothing more.
        const int version = TestDatabase::scalar("pragma schema_version").toInt();
        QVERIFY2(Connection::open(RegisterLocation::of(path), &error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("pragma schema_version").toInt(), version);
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        TestDatabase db;
        Connection::close();
        const QString path = db.folder() + QStringLiteral("/foreign.mdb");
        QString before;
        {
            SideConnection side(path);
            QVERIFY(side.createEarlierTables());
            side.insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P2016-0001"}});
            // A file not made by the program: its annuity IDs repeat, which the declared key
            // cannot hold, and the tables before it have already been rebuilt when that shows.
            QVERIFY(side.exec(QStringLiteral("DROP TABLE 年金管理")));
            QVERIFY(side.exec(QStringLiteral("CREATE TABLE 年金管理 (ID INTEGER, 整理番号 TEXT, 年金種別 TEXT, 納付年分 TEXT, "
                                             "請求項数 TEXT, 納付日 TEXT, 納付金額 TEXT, 納付期限日 TEXT)")));
            side.insert(Schema::annuities, {{"ID", 1}, {"整理番号", "P2016-0001"}});
            side.insert(Schema::annuities, {{"ID", 1}, {"整理番号", "P2016-0001"}});
            before = catalogue(side);
        }

        QString error;
        QVERIFY(!Connection::open(RegisterLocation::of(path), &error));
        QVERIFY2(error.contains(QStringLiteral("更新できません")), qPrintable(error));
        SideConnection side(path);
        QCOMPARE(catalogue(side), before);
        QCOMPARE(side.scalar(QStringLiteral("select count(*) from 出願管理 where 整理番号 = 'P2016-0001'")).toInt(), 1);
        QCOMPARE(side.scalar(QStringLiteral("select count(*) from 年金管理")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
