/*
 * Exercises RowSet against a real test database: sorting, editing single rows and batches, range
 * checks, failed reads, and two connections writing to the same table. A test usually inserts rows
 * through TestDatabase, opens a set with one of the helpers or with RowSet::open(), edits through
 * the set, and then compares what the set shows with what a separate query finds in the table.
 * That double check matters because a set could show a value it never stored, or store one it does
 * not show. In the conflict tests the order of calls is the point: both sets are opened before
 * either writes, so one of them holds rows that have since become outdated.
 */
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/StatementTranslator.h"
#include "records/JoinedQuery.h"
#include "support/PageDamage.h"
#include "support/SecondDesk.h"
#include "support/SideConnection.h"
#include "support/RowWith.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Returns null when the open fails, after logging the reason, so a caller has to check the pointer
// before using it. The batch flag is set only on a set that did open.
std::unique_ptr<RowSet> openApplications(bool batch = false)
{
    QString error;
    auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
    if (!rows)
        qWarning() << error;
    else
        rows->setBatch(batch);
    return rows;
}

// Takes the connection by name, which lets a test open one set on the program's connection and
// another on a second desk's, with the same statement.
std::unique_ptr<RowSet> openOn(const QString &connection, const QString &statement, const QString &table)
{
    QString error;
    auto rows = RowSet::open(connection, {statement, table}, &error);
    if (!rows)
        qWarning() << error;
    return rows;
}

// Collects one column in the set's present order, reading by index so that the test need not move
// the current row. Values are turned into text, so a null appears as an empty string and cannot be
// told from an empty text here.
QStringList column(RowSet &rows, const QString &name)
{
    QStringList values;
    for (int i = 0; i < rows.count(); ++i)
        values.append(rows.valueAt(i, rows.columnIndex(name)).toString());
    return values;
}

} // namespace

// QtTest runs each private slot as a test of its own, except that a slot ending in _data supplies
// the rows for the slot of the same name without that ending. Each test makes its own
// TestDatabase, so none relies on rows left by another.
class TestRowSet : public QObject
{
    Q_OBJECT

private slots:
    void sortsWithNullsFirstAndKeepsOrderOfEqualKeys()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        // The rows go in out of order, with two sharing a date and one having none, so that each
        // sort below has to move something and the tie and the null are both covered.
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "C"}, {"出願日", "2020/1/1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 10}, {"整理番号", "B"}, {"出願日", "2019/5/5"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "D"}, {"出願日", "2020/1/1"}});
        auto rows = openApplications();
        QVERIFY(rows);

        rows->sort(QStringLiteral("出願ID"));
        // Numbers have to be compared as numbers: as texts, "10" would come before "2".
        QCOMPARE(column(*rows, "出願ID"), QStringList({"1", "2", "3", "10"}));
        rows->sort(QStringLiteral("出願日 Desc"));
        // The previous sort left A, D, C, B. C and D share 2020/1/1, so D stays ahead of C; B from
        // 2019 follows, and A without a date counts as lowest and so comes last.
        QCOMPARE(column(*rows, "整理番号"), QStringList({"D", "C", "B", "A"}));
        rows->sort(QStringLiteral("出願日 Asc"));
        // Ascending turns the dates round but not the tie: A without a date is first, then B, and
        // D still precedes C as it did before this sort.
        QCOMPARE(column(*rows, "整理番号"), QStringList({"A", "B", "D", "C"}));
        rows->sort(QStringLiteral("出願日 Desc, 出願ID Asc"));
        QCOMPARE(column(*rows, "整理番号"), QStringList({"D", "C", "B", "A"}));
    }

    void sortsTextWithoutRegardToCase()
    {
        TestDatabase db;
        int id = 0;
        // Apple and banana each come in two spellings, inserted apart from one another, so that
        // the order among equal texts can be seen as well as the order between different ones.
        for (const char *name : {"Banana", "apple", "cherry", "Apple", "banana", "_under", "Ｚｅｄ"})
            TestDatabase::insert(Schema::applications, {{"出願ID", ++id}, {"特許出願人", name}});
        auto rows = openApplications();
        QVERIFY(rows);

        // Equal texts keep the order they had: the sort is stable.
        rows->sort(QStringLiteral("特許出願人"));
        // The underscore lies between the capitals and the small letters in code point order. It
        // comes first only if letters are folded to small ones; folded to capitals, they would all
        // precede it. The full-width name lies far above ASCII and comes last.
        QCOMPARE(column(*rows, "特許出願人"), QStringList({"_under", "apple", "Apple", "Banana", "banana", "cherry", "Ｚｅｄ"}));
        rows->sort(QStringLiteral("特許出願人 Desc"));
        // Descending is not the ascending list read backwards: the groups change places, but
        // Banana stays before banana and apple before Apple.
        QCOMPARE(column(*rows, "特許出願人"), QStringList({"Ｚｅｄ", "cherry", "Banana", "banana", "apple", "Apple", "_under"}));
        // The database orders the same way.
        QCOMPARE(TestDatabase::joined(StatementTranslator::translate(QStringLiteral("select 特許出願人 from 出願管理 order by 特許出願人, 出願ID"),
                                                                     nullptr, SqlDialects::ofConnection(Connection::name))),
                 QStringLiteral("_under,apple,Apple,Banana,banana,cherry,Ｚｅｄ"));
    }

    void sortsDocketNumbersWithoutRegardToCase()
    {
        // Texts of digits and plain letters order by their code points, yet capitals still fold:
        // in the first column a capital sorts among the small letters, as the database sorts it.
        TestDatabase db;
        const QList<std::pair<const char *, const char *>> dockets = {
            {"p-2", "2021-03-01"}, {"P-1", "2020-12-31"}, {"a-3", "2021-03-01a"}, {"B-10", "2021-3-1"}, {"b-1", "2021-02-28"}};
        int id = 0;
        for (const auto &[docket, date] : dockets)
            TestDatabase::insert(Schema::applications, {{"出願ID", ++id}, {"整理番号", docket}, {"備考", date}});
        auto rows = openApplications();
        QVERIFY(rows);

        rows->sort(QStringLiteral("整理番号"));
        // By bare code points the result would be B-10, P-1, a-3, b-1, p-2. Once folded, b-1
        // precedes B-10 because it is the beginning of it.
        QCOMPARE(column(*rows, "整理番号"), QStringList({"a-3", "b-1", "B-10", "P-1", "p-2"}));
        QCOMPARE(TestDatabase::joined("select 整理番号 from 出願管理 order by 整理番号"), QStringLiteral("a-3,b-1,B-10,P-1,p-2"));
        rows->sort(QStringLiteral("備考 Desc"));
        // These remarks look like dates but are compared as texts. "2021-3-1" is the highest
        // because its sixth character is 3 where the others of that year have 0, and "2021-03-01a"
        // is above "2021-03-01" because it is longer.
        QCOMPARE(column(*rows, "備考"), QStringList({"2021-3-1", "2021-03-01a", "2021-03-01", "2021-02-28", "2020-12-31"}));
    }

    void failedStepIsAnErrorNotTheEndOfTheRows()
    {
        TestDatabase db;
        if (TestDatabase::onServer())
            QSKIP("a damaged page is a matter of the file");
        // One transaction around the 300 inserts spares a commit for each of them.
        QVERIFY(Connection::database().transaction());
        // Long remarks make the table big, so that it spreads over many pages of the file and the
        // damage further down falls among its rows.
        for (int id = 1; id <= 300; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"備考", QString(300, u'記')}});
        QVERIFY(Connection::database().commit());
        // The rows are committed and the connection closed before the file is copied, so that the
        // copy is complete and the damage is the only thing wrong with it.
        Connection::close();
        const QString damaged = db.folder() + QStringLiteral("/damaged.mdb");
        QVERIFY(QFile::copy(db.databasePath(), damaged));
        QVERIFY(PageDamage::zeroPages(damaged, 20, 8));

        // The program's connection refuses such a file; another one reads past the check.
        SideConnection side(damaged);
        QVERIFY(side.isOpen());
        QString error;
        // The open as a whole must fail. Taking the failed step for the end of the data would give
        // a shorter set that looks complete, with rows silently absent.
        QVERIFY(!RowSet::open(side.name(), {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error));
        QVERIFY2(error.contains(QStringLiteral("読み込めません")), qPrintable(error));
    }

    void currentRowSurvivesSort()
    {
        TestDatabase db;
        for (int id : {5, 3, 9})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("K%1").arg(id)}});
        auto rows = openApplications();
        QVERIFY(moveToRowWith(*rows, QStringLiteral("出願ID"), 3));
        rows->sort(QStringLiteral("出願ID Desc"));
        QCOMPARE(rows->text(QStringLiteral("整理番号")), QStringLiteral("K3")); // still current after sort
        // The row with 3 was second among 5, 3, 9 and is last among 9, 5, 3, so its position goes
        // from 1 to 2 while the set stays on the same row.
        QCOMPARE(rows->position(), 2);
    }

    void writesFindRowsByIdentityNotByIdOrDocket()
    {
        TestDatabase db;
        // The two rows agree in both number and docket and differ only in the remark, so a write
        // that looked for its row by either of them would hit both.
        TestDatabase::insert(Schema::applications, {{"出願ID", 7}, {"整理番号", "SAME"}, {"備考", "first"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 7}, {"整理番号", "SAME"}, {"備考", "second"}});
        auto rows = openApplications();
        rows->moveLast();
        rows->setValue(QStringLiteral("備考"), QStringLiteral("changed"));
        rows->setValue(QStringLiteral("出願日"), QStringLiteral("2012/4/5"));
        QString error;
        QVERIFY2(rows->update(&error), qPrintable(error));
        QCOMPARE(TestDatabase::joined("select 備考 from 出願管理 order by rowid", "|"),
                 QStringLiteral("first|changed"));
        QCOMPARE(TestDatabase::scalar("select 出願日 from 出願管理 where 備考 = 'changed'").toString(), QStringLiteral("2012-04-05"));
        // The date was typed as 2012/4/5. The set has to take on the stored ISO form as well, not
        // just send it to the table.
        QCOMPARE(rows->text(QStringLiteral("出願日")), QStringLiteral("2012-04-05"));

        QVERIFY(rows->remove(&error));
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理").toString(), QStringLiteral("first"));
        QCOMPARE(rows->count(), 1);
        // With the last row removed, the current row becomes the one that remains, and reading it
        // needs no further move.
        QCOMPARE(rows->text(QStringLiteral("備考")), QStringLiteral("first"));
    }

    void addCancelAndAddUpdate()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        auto rows = openApplications();
        QVERIFY(rows->addNew());
        QVERIFY(rows->isAdding());
        rows->setValue(QStringLiteral("出願ID"), 2);
        // Cancelling drops the new row from the set, and since nothing is written before update(),
        // the table still holds one row.
        rows->cancelUpdate();
        QCOMPARE(rows->count(), 1);
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);

        QVERIFY(rows->addNew());
        rows->setValue(QStringLiteral("出願ID"), QStringLiteral("2"));
        rows->setValue(QStringLiteral("整理番号"), QStringLiteral("A")); // same docket as row 1
        QString error;
        QVERIFY2(rows->update(&error), qPrintable(error));
        QVERIFY(!rows->isAdding());
        // The row just added is edited again without being reopened, so the set must have learned
        // its identity from the insert. Row 1 has the same docket and must keep its null remark.
        rows->setValue(QStringLiteral("備考"), QStringLiteral("new only"));
        QVERIFY(rows->moveFirst()); // leaving a changed row stores it
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理 where 出願ID = 2").toString(), QStringLiteral("new only"));
        QVERIFY(TestDatabase::scalar("select 備考 from 出願管理 where 出願ID = 1").isNull());
    }

    void refusedWriteKeepsWhatWasTyped()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto rows = openApplications();
        // There is no month 13, so the text cannot be turned into a date and the store is refused.
        rows->setValue(QStringLiteral("出願日"), QStringLiteral("2012/13/1"));
        QString error;
        QVERIFY(!rows->update(&error));
        QVERIFY(error.contains(QStringLiteral("出願日")));
        QCOMPARE(rows->text(QStringLiteral("出願日")), QStringLiteral("2012/13/1"));
        QVERIFY(rows->hasPendingChanges());
        QVERIFY(!rows->moveNext()); // a move that cannot store does not happen
        QCOMPARE(rows->position(), 0);
        // Cleared so that the next check sees the message given by addNew() and not the one left
        // by update().
        error.clear();
        QVERIFY(!rows->addNew(&error)); // neither does a new row
        QVERIFY(error.contains(QStringLiteral("出願日")));
        QCOMPARE(rows->count(), 1);
        QVERIFY(!rows->isAdding());
        QCOMPARE(rows->text(QStringLiteral("出願日")), QStringLiteral("2012/13/1"));
    }

    // Typed numbers as the integer columns take or refuse them at the store.
    void integerColumnsTakeTheirRangeOnly_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        // An invalid QVariant marks a refusal, which keeps it apart from a number that is stored.
        QTest::addColumn<QVariant>("stored"); // invalid: refused, nothing written
        // 32767 is the highest value of a signed 16-bit integer, so this row and the next stand on
        // either side of the limit.
        QTest::newRow("customer number at the limit") << Schema::customers << "顧客ID" << "32767" << QVariant(32767);
        QTest::newRow("customer number above the limit") << Schema::customers << "顧客ID" << "32768" << QVariant();
        QTest::newRow("customer number zero") << Schema::customers << "顧客ID" << "0" << QVariant();
        QTest::newRow("full-width customer number") << Schema::customers << "顧客ID" << "８" << QVariant(8);
        // The text begins with a full-width space and ends with an ordinary one; both are dropped
        // and the full-width digits are read as 12.
        QTest::newRow("full-width with spaces") << Schema::customers << "顧客ID" << "　１２ " << QVariant(12);
        QTest::newRow("application number above the limit") << Schema::applications << "出願ID" << "40000" << QVariant();
        // The lower bound depends on the column: a day count may be negative, while a customer
        // number of zero is refused.
        QTest::newRow("negative day count") << Schema::templates << "日数" << "-5" << QVariant(-5);
        QTest::newRow("day count beyond 16 bits") << Schema::templates << "日数" << "32768" << QVariant();
        QTest::newRow("not a number") << Schema::templates << "日数" << "8日" << QVariant();
    }
    void integerColumnsTakeTheirRangeOnly()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        TestDatabase db;
        QString error;
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM ") + table, table}, &error);
        QVERIFY2(rows, qPrintable(error));
        const QString count = QStringLiteral("select count(*) from \"%1\"").arg(table);
        const int before = TestDatabase::scalar(count).toInt(); // the template's rows among them
        QVERIFY(rows->addNew(&error));
        rows->setValue(column, typed);
        const bool written = rows->update(&error);
        QCOMPARE(written, stored.isValid());
        if (written) {
            QCOMPARE(TestDatabase::scalar(count).toInt(), before + 1);
            // The highest rowid is taken as the row just added. Both sides are compared as
            // integers, so the type in which the driver returns the number does not matter.
            QCOMPARE(TestDatabase::scalar(QStringLiteral("select %1 from %2 order by rowid desc limit 1").arg(column, table))
                         .toLongLong(),
                     stored.toLongLong());
        } else {
            // The message has to name both the column and the text as typed, so that the user can
            // find the cell to mend.
            QVERIFY(error.contains(column));
            QVERIFY(error.contains(typed));
            QCOMPARE(TestDatabase::scalar(count).toInt(), before);
            QVERIFY(rows->hasPendingChanges()); // what was typed waits to be mended
        }
    }

    void batchWritesTogetherAndCancelRestoresDeletedRows()
    {
        TestDatabase db;
        // The docket contains an apostrophe, so a statement built by pasting it in unquoted would
        // break.
        for (const char *content : {"a", "b", "c"})
            TestDatabase::insert(Schema::intermediate, {{"整理番号", "P'1"}, {"内容", content}});
        QString error;
        auto rows = RowSet::open(Connection::name,
                                 {QStringLiteral("select 内容, 発生日, 期限日, 回答, 処理日, 整理番号 FROM 中間処理管理"), Schema::intermediate},
                                 &error);
        QVERIFY(rows);
        rows->setBatch(true);
        // Column 0 is 内容, the first name in the select list.
        rows->setValueAt(0, 0, QStringLiteral("A"));
        QVERIFY(rows->removeAt(1));
        QVERIFY(rows->moveTo(1)); // batch: moving stores nothing
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理管理").toInt(), 3);
        // Cancelling undoes both kinds of change at once: the edited cell shows a again, and b
        // returns to its old place between a and c.
        rows->cancelUpdate();
        QCOMPARE(column(*rows, "内容"), QStringList({"a", "b", "c"}));

        rows->setValueAt(0, 0, QStringLiteral("A"));
        QVERIFY(rows->removeAt(2));
        QVERIFY2(rows->update(&error), qPrintable(error));
        // One update() stores the edit of the first row and the deletion of the third, which
        // leaves A and the untouched b.
        QCOMPARE(TestDatabase::joined("select 内容 from 中間処理管理 order by rowid", ""), QStringLiteral("Ab"));
    }

    void annuityKeyComesFromTheDatabase()
    {
        TestDatabase db;
        QString error;
        auto rows = RowSet::open(Connection::name,
                                 {QStringLiteral("select ID, 納付年分, 納付日, 納付金額, 納付期限日, 整理番号 FROM 年金管理"), Schema::annuities},
                                 &error);
        QVERIFY(rows);
        QVERIFY(rows->addNew());
        rows->setValue(QStringLiteral("整理番号"), QStringLiteral("X"));
        QVERIFY2(rows->update(&error), qPrintable(error));
        // ID was never set by the test, so the set can only show it if it took the key over from
        // the database after the insert.
        QCOMPARE(rows->value(QStringLiteral("ID")).toLongLong(), TestDatabase::scalar("select ID from 年金管理").toLongLong());
        // Two nulls would both convert to 0 and pass the comparison above, so the key must also be
        // positive.
        QVERIFY(rows->value(QStringLiteral("ID")).toLongLong() > 0);
    }

    // Two desks on one register: the second writer of a row is told, keeps what it typed, shows
    // the first one's values in the cells it did not type, and stores over it the next time; a
    // row changed elsewhere never blocks another one.
    void secondWriterOfTheSameRowIsTold()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"発明の名称", "元の名称"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"発明の名称", "別の出願"}});
        SecondDesk other(db.databasePath());
        QVERIFY(other.isOpen());
        // Both sets are read before anyone writes, so mine goes on holding row 1 as it was before
        // the other desk's change.
        auto mine = openApplications();
        auto theirs = openOn(other.name(), QStringLiteral("select * FROM 出願管理"), Schema::applications);
        QVERIFY(mine && theirs);
        QString error;

        QVERIFY(moveToRowWith(*theirs, QStringLiteral("出願ID"), 1));
        theirs->setValue(QStringLiteral("発明の名称"), QStringLiteral("他の端末の名称"));
        // The other desk changes two cells, one that is also typed here later and one that is not,
        // because a conflict treats the two differently.
        theirs->setValue(QStringLiteral("整理番号"), QStringLiteral("他の端末の番号"));
        QVERIFY2(theirs->update(&error), qPrintable(error));

        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 2));
        mine->setValue(QStringLiteral("備考"), QStringLiteral("こちらの備考"));
        // Row 1 has already changed in the table, yet storing row 2 succeeds: the check concerns
        // the row being written, not the whole table.
        QVERIFY2(mine->update(&error), qPrintable(error));

        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 1));
        mine->setValue(QStringLiteral("発明の名称"), QStringLiteral("こちらの名称"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(error.contains(QStringLiteral("この出願は他の端末で変更されています。")), qPrintable(error));
        QCOMPARE(mine->lastConflict().typed.size(), 1);
        QCOMPARE(mine->lastConflict().typed.first().second.toString(), QStringLiteral("こちらの名称"));
        QCOMPARE(mine->rebased().size(), 1);
        // Only the title was typed on both sides, so it is the one cell listed. The docket,
        // changed by the other desk alone, is simply taken over.
        QCOMPARE(mine->rebased().first().cells.size(), 1);
        QCOMPARE(mine->rebased().first().cells.first().theirs.toString(), QStringLiteral("他の端末の名称"));
        QCOMPARE(mine->text(QStringLiteral("発明の名称")), QStringLiteral("こちらの名称"));
        QCOMPARE(mine->text(QStringLiteral("整理番号")), QStringLiteral("他の端末の番号"));
        QVERIFY(mine->hasPendingChanges());
        QCOMPARE(TestDatabase::scalar("select 発明の名称 from 出願管理 where 出願ID = 1").toString(), QStringLiteral("他の端末の名称"));

        // Having been told the other desk's value, the user stores over it without typing again.
        QVERIFY2(mine->update(&error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select 発明の名称 from 出願管理 where 出願ID = 1").toString(), QStringLiteral("こちらの名称"));
        // Storing over the conflict writes the title typed here but leaves the other desk's docket
        // in place.
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理 where 出願ID = 1").toString(), QStringLiteral("他の端末の番号"));
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理 where 出願ID = 2").toString(), QStringLiteral("こちらの備考"));
    }

    void rowDeletedElsewhereIsToldAndLeavesTheSet()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "B"}});
        SecondDesk other(db.databasePath());
        auto mine = openApplications();
        auto theirs = openOn(other.name(), QStringLiteral("select * FROM 出願管理"), Schema::applications);
        QVERIFY(mine && theirs);
        QString error;
        QVERIFY(moveToRowWith(*theirs, QStringLiteral("出願ID"), 1));
        QVERIFY(theirs->remove(&error));
        QVERIFY(moveToRowWith(*theirs, QStringLiteral("出願ID"), 2));
        theirs->setValue(QStringLiteral("整理番号"), QStringLiteral("B2"));
        QVERIFY2(theirs->update(&error), qPrintable(error));

        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 1));
        mine->setValue(QStringLiteral("整理番号"), QStringLiteral("A2"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(error.contains(QStringLiteral("他の端末で削除されています")), qPrintable(error));
        // After the refusal the deleted row is dropped from the set, so only application 2 remains
        // in it.
        QCOMPARE(mine->count(), 1);
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);

        // Deleting a row that another desk changed deletes nothing.
        QVERIFY(moveToRowWith(*mine, QStringLiteral("出願ID"), 2));
        QVERIFY(!mine->remove(&error));
        QVERIFY2(error.contains(QStringLiteral("他の端末で変更されています")), qPrintable(error));
        // The refused removal also refreshes the row, which now shows B2, so the user sees what
        // would have been deleted.
        QCOMPARE(mine->text(QStringLiteral("整理番号")), QStringLiteral("B2"));
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("B2"));
    }

    // A sub-list stores all of its changes or none.
    void batchWithARowChangedElsewhereStoresNothing()
    {
        TestDatabase db;
        for (const char *content : {"a", "b"})
            TestDatabase::insert(Schema::intermediate, {{"整理番号", "P1"}, {"内容", content}});
        SecondDesk other(db.databasePath());
        // Ordering by rowid makes index 0 the row with a and index 1 the row with b in both sets,
        // which the edits by index rely on.
        const QString statement = QStringLiteral("select 内容, 整理番号 FROM 中間処理管理 order by rowid");
        auto mine = openOn(Connection::name, statement, Schema::intermediate);
        auto theirs = openOn(other.name(), statement, Schema::intermediate);
        QVERIFY(mine && theirs);
        QString error;
        theirs->setValueAt(1, 0, QStringLiteral("B"));
        QVERIFY2(theirs->update(&error), qPrintable(error));

        mine->setBatch(true);
        // Three changes wait together: an edit nobody disputes, an edit of the row the other desk
        // changed, and a new row.
        mine->setValueAt(0, 0, QStringLiteral("x"));
        mine->setValueAt(1, 0, QStringLiteral("y"));
        QVERIFY(mine->addNew());
        mine->setValue(QStringLiteral("内容"), QStringLiteral("z"));
        QVERIFY(!mine->update(&error));
        QVERIFY2(error.contains(QStringLiteral("他の端末で変更されています")), qPrintable(error));
        // Only the other desk's B has reached the table. Neither x nor z is there, although no one
        // else had touched those rows.
        QCOMPARE(TestDatabase::joined("select 内容 from 中間処理管理 order by rowid", ""), QStringLiteral("aB"));
        QVERIFY(mine->hasPendingChanges());
    }

    // A set that lists an application once for each of its annuities (the annuity report's
    // step): a store through one of its rows shows in every row of the application, and a
    // store through another row after it is no conflict.
    void aStoreThroughOneRowOfAJoinedSetReachesItsSiblingRows_data()
    {
        QTest::addColumn<bool>("lazily");
        QTest::newRow("read whole") << false;
        QTest::newRow("read by pages") << true;
    }
    void aStoreThroughOneRowOfAJoinedSetReachesItsSiblingRows()
    {
        QFETCH(bool, lazily);
        TestDatabase db;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}, {"発明の名称", "名称"}});
        for (const char *due : {"2030/1/1", "2031/1/1", "2032/1/1"})
            TestDatabase::insert(Schema::annuities, {{"整理番号", "K1"}, {"納付期限日", due}});
        const QString statement = JoinedQuery::annuitySelectList() + JoinedQuery::fromClause() + QStringLiteral(" WHERE 納付期限日 Is Not Null");
        // The identity is the application's rowid, so the three joined rows, one for each annuity,
        // all share it.
        RowSet::Source source{statement, Schema::applications, QStringLiteral("Ord.rowid")};
        source.orderedBy = QStringLiteral("納付期限日");
        if (lazily) {
            // Since the shared identity cannot tell the three rows apart when they are read by
            // pages, the annuity columns do so.
            source.keysStatement = JoinedQuery::keysStatement(statement);
            source.distinctBy = JoinedQuery::annuityColumns();
        }
        QString error;
        auto rows = RowSet::open(Connection::name, source, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(rows->count(), 3);
        const int remarks = rows->columnIndex(QStringLiteral("備考"));
        const int title = rows->columnIndex(QStringLiteral("発明の名称"));

        QVERIFY(rows->moveFirst());
        rows->setValue(QStringLiteral("備考"), QStringLiteral("一行目から"));
        QVERIFY2(rows->update(&error), qPrintable(error));
        for (int r = 0; r < 3; ++r)
            QCOMPARE(rows->valueAt(r, remarks).toString(), QStringLiteral("一行目から"));

        // The first store changed the application's record. If this row had kept the earlier
        // version, its own store would be refused as a conflict with the set's own write.
        QVERIFY(rows->moveLast());
        rows->setValue(QStringLiteral("発明の名称"), QStringLiteral("三行目から"));
        QVERIFY2(rows->update(&error), qPrintable(error));
        QCOMPARE(TestDatabase::scalar("select 備考 || '/' || 発明の名称 from 出願管理").toString(), QStringLiteral("一行目から/三行目から"));
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(rows->valueAt(r, title).toString(), QStringLiteral("三行目から"));
            // Only the application's values are shared; each row keeps its own deadline. With the
            // set ordered by deadline, row 2 gives 30 + 2 and so expects 2032-01-01.
            QCOMPARE(rows->valueAt(r, rows->columnIndex(QStringLiteral("納付期限日"))).toString(), QStringLiteral("20%1-01-01").arg(30 + r));
        }
    }

    void refusedStatementReportsError()
    {
        TestDatabase db;
        QString error;
        // A statement naming a table that does not exist must give no set at all and a reason,
        // rather than an empty set.
        QVERIFY(!RowSet::open(Connection::name, {QStringLiteral("select * FROM 無い表"), Schema::applications}, &error));
        QVERIFY(!error.isEmpty());
    }
};

// Runs without a GUI application object. The moc file has to be included after it because the
// class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestRowSet)
#include "tst_RowSet.moc"
