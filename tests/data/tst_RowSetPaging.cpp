#include "common/JapaneseDate.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/JoinedQuery.h"
#include "support/SecondDesk.h"
#include "support/RowWith.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// A row set reads the values of its rows only when they are asked for, a page at a time: these
// are the cases where a row is asked for far from the first page, after a sort, or after another
// desk changed the register.
namespace {

const QString kDocket = QStringLiteral("整理番号");
const QString kId = QStringLiteral("出願ID");

// count applications whose 出願ID are 1..count out of the order of their rows, each with the
// docket K<出願ID>; some with a filing date, some with no remark.
void fill(int count)
{
    QVERIFY(Connection::database().transaction());
    for (int i = 0; i < count; ++i) {
        const int id = i * 37 % count + 1;
        QVariantMap values{{kId, id}, {kDocket, QStringLiteral("K%1").arg(id)}};
        if (i % 7 == 0)
            values.insert(QStringLiteral("出願日"), QStringLiteral("2020/%1/%2").arg(i % 12 + 1).arg(i % 28 + 1));
        if (i % 3 != 0)
            values.insert(QStringLiteral("備考"), QStringLiteral("備考%1").arg(i));
        TestDatabase::insert(Schema::applications, values);
    }
    QVERIFY(Connection::database().commit());
}

// The applications, ordered at the open by orderedBy when it is given; their pages read through
// the statement, or from the table by key.
std::unique_ptr<RowSet> openApplications(const QString &connection = Connection::name, const QString &orderedBy = {},
                                         bool valuesFromTable = false)
{
    QString error;
    RowSet::Source source{QStringLiteral("select * FROM 出願管理"), Schema::applications};
    source.orderedBy = orderedBy;
    source.valuesFromTable = valuesFromTable;
    auto rows = RowSet::open(connection, source, &error);
    if (!rows)
        qWarning() << error;
    return rows;
}

// A row as a plain query gives it, by its identity, in the form a row set holds values.
QVariantMap plainRow(qint64 identity)
{
    QSqlQuery query(Connection::database());
    QVariantMap row;
    if (!query.prepare(QStringLiteral("select * from 出願管理 where rowid = ?")))
        return row;
    query.addBindValue(identity);
    if (!query.exec() || !query.next())
        return row;
    for (int i = 0; i < query.record().count(); ++i) {
        QVariant value = query.value(i);
        // The server gives dates; a row set holds them as the file does, in ISO text.
        if (value.typeId() == QMetaType::QDate)
            value = value.isNull() ? QVariant() : QVariant(JapaneseDate::iso(value.toDate()));
        row.insert(query.record().fieldName(i), value);
    }
    return row;
}

bool execOn(const QString &connection, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (query.exec(sql))
        return true;
    qWarning() << query.lastError().text();
    return false;
}

} // namespace

class TestRowSetPaging : public QObject
{
    Q_OBJECT

private slots:
    void rowsFarIntoALargeSetHoldWhatAPlainQueryGives()
    {
        TestDatabase db;
        fill(2000);
        auto rows = openApplications();
        QVERIFY(rows);
        QCOMPARE(rows->count(), 2000);
        for (int at : {0, 255, 256, 1023, 1024, 1999}) {
            const QVariantMap expected = plainRow(rows->identityAt(at));
            QVERIFY(!expected.isEmpty());
            for (int c = 0; c < rows->columns().size(); ++c) {
                const QString name = rows->columns().at(c);
                const QVariant value = rows->valueAt(at, c);
                const QVariant wanted = expected.value(name.toLower(), expected.value(name));
                QVERIFY2(value.typeId() == wanted.typeId() && value.isNull() == wanted.isNull() && value == wanted,
                         qPrintable(QStringLiteral("row %1, %2: %3 instead of %4").arg(at).arg(name, value.toString(), wanted.toString())));
            }
        }
        QCOMPARE(rows->text(kDocket), plainRow(rows->identityAt(0)).value(kDocket).toString());
    }

    // Another desk deletes one row and changes another after the set opened and before either is
    // shown: the deleted one shows nothing, its neighbours show their own values, the changed one
    // shows the change, and only a write to the deleted one is refused; whether the pages are read
    // through the statement or from the table.
    void rowsChangedElsewhereBeforeTheyAreShown_data()
    {
        QTest::addColumn<bool>("valuesFromTable");
        QTest::newRow("through the statement") << false;
        QTest::newRow("from the table") << true;
    }
    void rowsChangedElsewhereBeforeTheyAreShown()
    {
        QFETCH(bool, valuesFromTable);
        TestDatabase db;
        fill(600);
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        auto mine = openApplications(Connection::name, {}, valuesFromTable);
        auto theirs = openApplications(other.name());
        QVERIFY(mine && theirs);
        const int deleted = 400;
        const int changed = 500;
        const qint64 deletedIdentity = mine->identityAt(deleted);
        const qint64 changedIdentity = mine->identityAt(changed);
        QString error;
        QVERIFY(theirs->moveTo(theirs->rowOfIdentity(deletedIdentity)));
        QVERIFY2(theirs->remove(&error), qPrintable(error));
        QVERIFY(theirs->moveTo(theirs->rowOfIdentity(changedIdentity)));
        theirs->setValue(QStringLiteral("備考"), QStringLiteral("他の端末の備考"));
        QVERIFY2(theirs->update(&error), qPrintable(error));

        QVERIFY(mine->isGone(deleted));
        for (int c = 0; c < mine->columns().size(); ++c)
            QVERIFY(mine->valueAt(deleted, c).isNull());
        for (int neighbour : {deleted - 1, deleted + 1}) {
            QVERIFY(!mine->isGone(neighbour));
            QCOMPARE(mine->valueAt(neighbour, mine->columnIndex(kDocket)).toString(),
                     plainRow(mine->identityAt(neighbour)).value(kDocket).toString());
        }
        QCOMPARE(mine->valueAt(changed, mine->columnIndex(QStringLiteral("備考"))).toString(), QStringLiteral("他の端末の備考"));

        // The changed row was read with its new version: storing over it is no conflict.
        QVERIFY(mine->moveTo(changed));
        mine->setValue(kDocket, QStringLiteral("こちらの番号"));
        QVERIFY2(mine->update(&error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select 備考 from 出願管理 where 整理番号 = 'こちらの番号'")).toString(),
                 QStringLiteral("他の端末の備考"));

        QVERIFY(mine->moveTo(deleted));
        mine->setValue(QStringLiteral("備考"), QStringLiteral("こちらの備考"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(error.contains(QStringLiteral("この出願は他の端末で削除されています。")), qPrintable(error));
        QCOMPARE(mine->count(), 599);
        QCOMPARE(mine->rowOfIdentity(deletedIdentity), -1);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("select count(*) from 出願管理 where 備考 = 'こちらの備考'")).toInt(), 0);
    }

    // Some pages read, one row with a change not yet stored, the rest never shown: the sort orders
    // all of them by what each holds, and every row keeps its own values.
    void sortWhilePagesAreHalfRead()
    {
        TestDatabase db;
        fill(1000);
        auto rows = openApplications();
        QVERIFY(rows);
        rows->setBatch(true);
        const int id = rows->columnIndex(kId);
        const int docket = rows->columnIndex(kDocket);
        const qint64 edited = rows->identityAt(700);
        rows->setValueAt(700, id, 0);
        QVERIFY(rows->moveTo(900));
        const QString current = rows->text(kDocket);

        rows->sort(kId);
        QCOMPARE(rows->identityAt(0), edited);
        QCOMPARE(rows->text(kDocket), current);
        QStringList ids;
        for (int r = 1; r < rows->count(); ++r) {
            ids.append(rows->valueAt(r, id).toString());
            QCOMPARE(rows->valueAt(r, docket).toString(), QStringLiteral("K") + ids.last());
        }
        QCOMPARE(ids.join(u','),
                 TestDatabase::joined(QStringLiteral("select 出願ID from 出願管理 where rowid <> %1 order by 出願ID").arg(edited)));
        QVERIFY(rows->hasPendingChanges());
        QCOMPARE(rows->valueAt(0, id).toInt(), 0);
    }

    // A set ordered by a date at its open holds the dates of the rows it has not read with their
    // keys; a sort by that date after one was typed in another spelling orders the typed text
    // among the held dates as texts, and every unread row by the date it holds.
    void sortByADateHeldWithTheKeys()
    {
        TestDatabase db;
        fill(700);
        auto rows = openApplications(Connection::name, QStringLiteral("出願日"));
        QVERIFY(rows);
        const int filed = rows->columnIndex(QStringLiteral("出願日"));
        rows->setBatch(true);
        // The first page, read at the open, holds only rows without a date; the dated ones come last.
        rows->setValueAt(0, filed, QStringLiteral("2020/6/15"));

        rows->sort(QStringLiteral("出願日 Desc"));
        QStringList dates;
        for (int r = 0; r < rows->count(); ++r) {
            if (!rows->valueAt(r, filed).isNull())
                dates.append(rows->valueAt(r, filed).toString());
        }
        QStringList expected = TestDatabase::joined(QStringLiteral("select 出願日 from 出願管理 where 出願日 is not null")).split(u',');
        expected.append(QStringLiteral("2020/6/15"));
        std::sort(expected.begin(), expected.end(), std::greater<>());
        QCOMPARE(dates, expected);
    }

    // A number held with the keys and a text typed among them: the rows not read keep their
    // numbers' order, and the typed text stays as typed.
    void sortByANumberHeldWithTheKeysAfterATextWasTyped()
    {
        TestDatabase db;
        fill(700);
        auto rows = openApplications(Connection::name, kId);
        QVERIFY(rows);
        const int id = rows->columnIndex(kId);
        rows->setBatch(true);
        rows->setValueAt(0, id, QStringLiteral("350"));

        rows->sort(kId + QStringLiteral(" Desc"));
        QCOMPARE(rows->count(), 700);
        QList<qlonglong> numbers;
        int typed = 0;
        for (int r = 0; r < rows->count(); ++r) {
            const QVariant value = rows->valueAt(r, id);
            if (value.typeId() == QMetaType::QString) {
                QCOMPARE(value.toString(), QStringLiteral("350"));
                ++typed;
            } else {
                numbers.append(value.toLongLong());
            }
        }
        QCOMPARE(typed, 1);
        QCOMPARE(numbers.size(), 699);
        QVERIFY(std::is_sorted(numbers.rbegin(), numbers.rend()));
    }

    // A report previewed from a snapshot prints the rows it was made with, in their order,
    // whatever is done to the set it was taken from afterwards.
    void snapshotKeepsItsRowsAndOrder_data()
    {
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("read a page at a time") << false;
        QTest::newRow("read whole at the open") << true;
    }
    void snapshotKeepsItsRowsAndOrder()
    {
        QFETCH(bool, readWhole);
        TestDatabase db;
        fill(700);
        RowSet::Source source{QStringLiteral("select * FROM 出願管理"), Schema::applications};
        source.readAtOnce = readWhole;
        QString error;
        auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        rows->sort(kId + QStringLiteral(" Desc"));
        QVERIFY(rows->addNew());
        std::unique_ptr<RowSet> copy = rows->snapshot(&error);
        QVERIFY2(copy, qPrintable(error));

        rows->cancelUpdate();
        rows->sort(kId);
        rows->setBatch(true);
        rows->setValueAt(0, rows->columnIndex(kDocket), QStringLiteral("changed"));
        rows.reset();

        QCOMPARE(copy->count(), 700);
        const int id = copy->columnIndex(kId);
        const int docket = copy->columnIndex(kDocket);
        for (int r = 0; r < copy->count(); ++r) {
            QCOMPARE(copy->valueAt(r, id).toInt(), 700 - r);
            QCOMPARE(copy->valueAt(r, docket).toString(), QStringLiteral("K%1").arg(700 - r));
        }
    }

    // A snapshot of a set read a page at a time takes its rows by their keys: it leaves out the
    // rows another desk deleted or changed so that they no longer meet the statement, shows
    // what the database holds for a row changed and not stored, and reads the rest when asked.
    void snapshotLeavesOutRowsGoneElsewhere()
    {
        TestDatabase db;
        fill(700);
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理 WHERE 出願ID <> 0"), Schema::applications}, &error);
        QVERIFY2(rows, qPrintable(error));
        rows->sort(kId + QStringLiteral(" Desc"));
        const int docket = rows->columnIndex(kDocket);
        rows->setBatch(true);
        rows->setValueAt(1, docket, QStringLiteral("typed"));
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        // 650 is on the page the sort read; 301 is on no page read in either the table's order
        // or that of 出願ID.
        QVERIFY(execOn(other.name(), QStringLiteral("delete from 出願管理 where 出願ID = 5")));
        QVERIFY(execOn(other.name(), QStringLiteral("update 出願管理 set 出願ID = 0 where 出願ID = 650")));
        QVERIFY(execOn(other.name(), QStringLiteral("update 出願管理 set 整理番号 = 'elsewhere' where 出願ID = 301")));

        std::unique_ptr<RowSet> copy = rows->snapshot(&error);
        QVERIFY2(copy, qPrintable(error));
        QCOMPARE(copy->count(), 698);
        const int id = copy->columnIndex(kId);
        QList<int> ids;
        for (int r = 0; r < copy->count(); ++r) {
            QVERIFY(!copy->isGone(r));
            ids.append(copy->valueAt(r, id).toInt());
        }
        QVERIFY(std::is_sorted(ids.rbegin(), ids.rend()));
        QVERIFY(!ids.contains(5) && !ids.contains(650) && !ids.contains(0));
        QCOMPARE(copy->valueAt(1, docket).toString(), QStringLiteral("K699"));
        QCOMPARE(copy->valueAt(int(ids.indexOf(301)), docket).toString(), QStringLiteral("elsewhere"));
    }

    // Each application is a row for each of its annuities, and the join with its intermediate
    // entries repeats each of those rows, which DISTINCT removes. Told apart by the annuity
    // columns, the rows are read a page at a time and hold what the statement read whole gives,
    // in a deadline order that puts rows of one application pages apart; a deleted
    // application's rows are all gone, and a snapshot keeps every row where it was.
    void rowsOfOneApplicationToldApartByTheirAnnuities()
    {
        TestDatabase db;
        fill(300);
        QVERIFY(Connection::database().transaction());
        for (int id = 1; id <= 300; ++id) {
            const QString docket = QStringLiteral("K%1").arg(id);
            for (int year = 1; year <= 3; ++year)
                TestDatabase::insert(QStringLiteral("年金管理"), {{kDocket, docket}, {QStringLiteral("納付年分"), year},
                                                                {QStringLiteral("納付期限日"), QStringLiteral("20%1-01-%2").arg(20 + year).arg(id % 28 + 1, 2, 10, QChar(u'0'))}});
            for (int entry = 0; entry < id % 3; ++entry)
                TestDatabase::insert(QStringLiteral("中間処理管理"), {{kDocket, docket}, {QStringLiteral("内容"), QStringLiteral("応答%1").arg(entry)}});
        }
        QVERIFY(Connection::database().commit());
        const QString statement = JoinedQuery::annuitySelectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 納付期限日 Is Not Null");
        RowSet::Source whole{statement, Schema::applications, QStringLiteral("Ord.rowid")};
        RowSet::Source lazy = whole;
        lazy.keysStatement = JoinedQuery::keysStatement(statement);
        lazy.distinctBy = JoinedQuery::annuityColumns();
        lazy.orderedBy = QStringLiteral("納付期限日, 出願ID");
        whole.orderedBy = lazy.orderedBy;
        QString error;
        auto expected = RowSet::open(Connection::name, whole, &error);
        QVERIFY2(expected, qPrintable(error));
        auto rows = RowSet::open(Connection::name, lazy, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->count(), 900);
        QCOMPARE(rows->columns(), expected->columns());
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        // An application due on the 28th, whose rows are all past the first page that the open read.
        QVERIFY(execOn(other.name(), QStringLiteral("delete from 出願管理 where 出願ID = 279")));

        std::unique_ptr<RowSet> copy = rows->snapshot(&error);
        QVERIFY2(copy, qPrintable(error));
        QCOMPARE(copy->count(), 897);
        int gone = 0;
        for (int r = 0; r < rows->count(); ++r) {
            QCOMPARE(rows->identityAt(r), expected->identityAt(r));
            if (rows->isGone(r)) {
                ++gone;
                QCOMPARE(expected->valueAt(r, expected->columnIndex(kId)).toInt(), 279);
                continue;
            }
            const int copied = r - gone;
            for (int c = 0; c < rows->columns().size(); ++c) {
                QCOMPARE(rows->valueAt(r, c), expected->valueAt(r, c));
                QCOMPARE(copy->valueAt(copied, c), expected->valueAt(r, c));
            }
        }
        QCOMPARE(gone, 3);
    }

    // A walk through more rows than a set holds at once lets go of the pages read first: read
    // again, they show what the table holds by then; the pages read last are still held; and
    // every row shows its own application's values all the way.
    void aLongWalkLetsGoOfThePagesReadFirst()
    {
        TestDatabase db;
        fill(100);
        // More annuity rows than the most applications a register holds, 340 to each application.
        QVERIFY(execOn(Connection::name,
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 33999) "
                                      "INSERT INTO 年金管理 (整理番号, 納付年分, 納付期限日) "
                                      "SELECT 'K' || CAST(i % 100 + 1 AS TEXT), CAST(i / 100 + 1 AS TEXT), date('2030-01-01') FROM n")));
        const QString statement = JoinedQuery::annuitySelectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 納付期限日 Is Not Null");
        RowSet::Source source{statement, Schema::applications, QStringLiteral("Ord.rowid")};
        source.keysStatement = JoinedQuery::keysStatement(statement);
        source.distinctBy = JoinedQuery::annuityColumns();
        source.orderedBy = kId;
        QString error;
        auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->count(), 34000);
        const int id = rows->columnIndex(kId);
        const int docket = rows->columnIndex(kDocket);
        const int remark = rows->columnIndex(QStringLiteral("備考"));
        QSet<QString> years;
        for (int r = 0; r < rows->count(); ++r) {
            const int application = r / 340 + 1;
            QCOMPARE(rows->valueAt(r, id).toInt(), application);
            QCOMPARE(rows->valueAt(r, docket).toString(), QStringLiteral("K%1").arg(application));
            years.insert(QStringLiteral("%1/%2").arg(application).arg(rows->valueAt(r, rows->columnIndex(QStringLiteral("納付年分"))).toString()));
        }
        QCOMPARE(years.size(), 34000);
        const QVariant lastRemark = rows->valueAt(33999, remark);

        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        QVERIFY(execOn(other.name(), QStringLiteral("update 出願管理 set 備考 = '後から' where 出願ID in (1, 100)")));
        // The last row of application 1 is on the second page, read first by the walk.
        QCOMPARE(rows->valueAt(339, remark).toString(), QStringLiteral("後から"));
        QCOMPARE(rows->valueAt(33999, remark), lastRemark);
    }

    void sortFollowsTheCurrentRowAcrossAPageBoundary_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("last of the first page") << 255;
        QTest::newRow("first of the second page") << 256;
        QTest::newRow("last row") << 599;
    }
    void sortFollowsTheCurrentRowAcrossAPageBoundary()
    {
        QFETCH(int, row);
        TestDatabase db;
        fill(600);
        auto rows = openApplications();
        QVERIFY(rows);
        QVERIFY(rows->moveTo(row));
        const QString docket = rows->text(kDocket);
        const int id = rows->value(kId).toInt();
        rows->sort(kId + QStringLiteral(" Desc"));
        QCOMPARE(rows->position(), 600 - id);
        QCOMPARE(rows->text(kDocket), docket);
        QVERIFY(rows->moveFirst());
        QVERIFY(moveToRowWith(*rows, kDocket, docket));
        QCOMPARE(rows->position(), 600 - id);
    }

    // A page that cannot be read is an error the set reports; its values stay empty, those read
    // before stay as they were.
    void failedPageReadIsReportedNotShown()
    {
        TestDatabase db;
        fill(600);
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        auto rows = openApplications();
        QVERIFY(rows);
        QSignalSpy failed(rows.get(), &RowSet::readFailed);
        const QString first = rows->valueAt(0, rows->columnIndex(kDocket)).toString();
        QVERIFY(execOn(other.name(), QStringLiteral("ALTER TABLE 出願管理 RENAME TO 出願管理の控え")));

        QVERIFY(rows->valueAt(400, rows->columnIndex(kDocket)).isNull());
        QVERIFY(!rows->isGone(400));
        QCOMPARE(failed.count(), 1);
        QVERIFY2(rows->readError().contains(QStringLiteral("読み込めませんでした")), qPrintable(rows->readError()));
        QCOMPARE(failed.first().first().toString(), rows->readError());
        QCOMPARE(rows->valueAt(0, rows->columnIndex(kDocket)).toString(), first);
        QVERIFY(!first.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRowSetPaging)
#include "tst_RowSetPaging.moc"
