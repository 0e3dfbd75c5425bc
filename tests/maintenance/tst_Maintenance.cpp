/*
 * Runs the bulk commands on the application table (renumbering, moving file links, deleting, and
 * the shared row-by-row change) against a fresh test database. The database tests insert their
 * rows first, then read them into a selection through allApplications(), run a command on that row
 * set, and compare both the table and the row set with what they expect. Some let a second
 * connection write between the read and the command, or while the command runs, to pin down which
 * change wins.
 */
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "maintenance/ApplicationDeletion.h"
#include "maintenance/BulkChange.h"
#include "maintenance/ApplicationRenumbering.h"
#include "maintenance/FileLinkChange.h"
#include "records/Selection.h"
#include "support/SecondDesk.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// 整理番号 → 出願ID of every application in the table.
QMap<QString, int> numbers()
{
    // The map is keyed by 整理番号, so it suits only data where that value is distinct: of two equal
    // ones, the last row read would stay.
    QMap<QString, int> found;
    QSqlQuery query(Connection::database());
    query.exec(QStringLiteral("SELECT 整理番号, 出願ID FROM 出願管理"));
    while (query.next())
        found.insert(query.value(0).toString(), query.value(1).toInt());
    return found;
}

// Reads every リンク先 in the order of 出願ID. NULL is spelled "<null>" so that a row without a link
// cannot pass for one with an empty link.
QStringList links()
{
    QStringList found;
    QSqlQuery query(Connection::database());
    query.exec(QStringLiteral("SELECT リンク先 FROM 出願管理 ORDER BY 出願ID"));
    while (query.next())
        found.append(query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString());
    return found;
}

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Owns the row set that allApplications() hands out by reference.
    std::unique_ptr<Selection> m_selection;

    // Replaces the selection with a new one over all applications. The returned reference holds
    // until the next call or cleanup(), since both drop the selection that owns the rows. Rows
    // meant to be in it have to be inserted before the call.
    RowSet &allApplications()
    {
        m_selection = std::make_unique<Selection>(Connection::name);
        QString error;
        if (!m_selection->resetAll(&error))
            qWarning() << error;
        return *m_selection->rows();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
    }
    void cleanup()
    {
        // The selection goes first, while the database it was read from still exists.
        m_selection.reset();
        m_db.reset();
    }

    void renumbersInThePresentOrder_data()
    {
        QTest::addColumn<QString>("sortKey");
        QTest::addColumn<QStringList>("docketsInNewOrder");
        // An empty sort key means no sort at all: the rows stay in the order of 出願ID, 3, 5, 9,
        // which is C, A, B.
        QTest::newRow("by 出願ID") << QString() << QStringList{"C", "A", "B"};
        QTest::newRow("after a sort by 整理番号") << "整理番号" << QStringList{"A", "B", "C"};
        QTest::newRow("after a sort by 整理番号 Desc") << "整理番号 Desc" << QStringList{"C", "B", "A"};
    }
    void renumbersInThePresentOrder()
    {
        QFETCH(QString, sortKey);
        QFETCH(QStringList, docketsInNewOrder);
        TestDatabase::insert(Schema::applications, {{"出願ID", 5}, {"整理番号", "A"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 9}, {"整理番号", "B"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "C"}});
        RowSet &rows = allApplications();
        if (!sortKey.isEmpty())
            rows.sort(sortKey);
        QString error;
        QVERIFY2(ApplicationRenumbering::run(rows, &error), qPrintable(error));
        QMap<QString, int> expected;
        // The first docket in the list is to get 1, the next 2: without a sort C goes from 3 to 1,
        // A from 5 to 2 and B from 9 to 3. In each order one row is given the 3 that C began with
        // or C keeps it, so new numbers overlap an old one.
        for (int i = 0; i < docketsInNewOrder.size(); ++i)
            expected.insert(docketsInNewOrder.at(i), i + 1);
        QCOMPARE(numbers(), expected);
        // Positions count from zero, so 2 is the last of the three rows. Its new number is 3
        // whatever the sort was.
        QCOMPARE(rows.position(), 2);
        QCOMPARE(rows.text(QStringLiteral("出願ID")), QStringLiteral("3"));
        QVERIFY(!rows.hasPendingChanges());
    }

    // A link keeps its last two parts, the application folder and the file name, and these are put
    // under the new folder. The separators in the result follow the new folder, not the old link.
    void relinked_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("moved"); // "<invalid>" when the link has no two parts to keep
        QTest::newRow("backslashes") << "C:\\old\\data\\P-1234\\明細書.htm" << "D:\\filing" << "D:\\filing\\P-1234\\明細書.htm";
        QTest::newRow("slashes") << "/home/office/出願書類/2005/P2005-0001/明細書.htm" << "/srv/filing"
                                 << "/srv/filing/P2005-0001/明細書.htm";
        QTest::newRow("backslashes into a folder with slashes") << "C:\\old\\P-1\\a.htm" << "/srv/filing" << "/srv/filing/P-1/a.htm";
        QTest::newRow("slashes into a folder with backslashes") << "/home/a/P-1/a.htm" << "D:\\filing" << "D:\\filing\\P-1\\a.htm";
        QTest::newRow("both in one link") << "C:\\old/P-1\\a.htm" << "/srv" << "/srv/P-1/a.htm";
        // The folder already ends in its separator, so none is added: "/" and "P-1/a.htm" give
        // "/P-1/a.htm", not "//P-1/a.htm".
        QTest::newRow("a folder that ends in its separator") << "/home/a/P-1/a.htm" << "/" << "/P-1/a.htm";
        QTest::newRow("the application folder under a drive root") << "C:\\P-1\\a.htm" << "D:\\x" << "D:\\x\\P-1\\a.htm";
        // Only the drive stands before the file name, and a drive does not count as an application
        // folder.
        QTest::newRow("a document under a drive root") << "C:\\明細書.htm" << "D:\\x" << "<invalid>";
        // Nothing stands before the first slash here, and the link counts as invalid, whereas the
        // same folder directly under a drive letter above is accepted.
        QTest::newRow("a document directly under the root") << "/P-1/a.htm" << "/srv" << "<invalid>";
        QTest::newRow("a file name alone") << "明細書.htm" << "/srv" << "<invalid>";
        QTest::newRow("an empty link") << "" << "/srv" << "<invalid>";
    }
    void relinked()
    {
        QFETCH(QString, link);
        QFETCH(QString, folder);
        QFETCH(QString, moved);
        const std::optional<QString> result = FileLinkChange::relinked(link, folder);
        // An empty optional is turned into the "<invalid>" of the table, so one comparison covers
        // both outcomes.
        QCOMPARE(result.value_or(QStringLiteral("<invalid>")), moved);
    }

    // leftOn is the zero-based row the selection stands on afterwards: 3 is the last row, reached
    // when the walk goes through, and 2 is the row with the unusable third link.
    void theLinkWalkStopsAtAnInvalidLink_data()
    {
        QTest::addColumn<QString>("third");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("leftOn");
        QTest::newRow("every link usable") << "/old/P-3/c.htm" << QStringList{"/new/P-1/a.htm", "<null>", "/new/P-3/c.htm", "/new/P-4/d.htm"} << 3;
        QTest::newRow("stopped at the third")
            << "c.htm" << QStringList{"/new/P-1/a.htm", "<null>", "c.htm", "/old/P-4/d.htm"} << 2;
    }
    void theLinkWalkStopsAtAnInvalidLink()
    {
        QFETCH(QString, third);
        QFETCH(QStringList, expected);
        QFETCH(int, leftOn);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"リンク先", "C:\\old\\P-1\\a.htm"}});
        // This row has no link. The walk passes over it: it stays NULL, is not counted as changed
        // and does not stop the walk.
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"リンク先", third}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"リンク先", "/old/P-4/d.htm"}});
        RowSet &rows = allApplications();
        const FileLinkChange::Outcome outcome = FileLinkChange::run(rows, QStringLiteral("/new"));
        // Stopping at an invalid link is not a failure to store: the links moved before it are
        // kept, so stored is true in both cases.
        QVERIFY2(outcome.stored, qPrintable(outcome.error));
        // With leftOn 3 no row was invalid, which is reported as -1, and three of the four rows
        // changed, the one without a link left out. With leftOn 2 only the first row changed
        // before the stop.
        QCOMPARE(outcome.invalidRow, leftOn == 3 ? -1 : leftOn);
        QCOMPARE(outcome.changed, leftOn == 3 ? 3 : 1);
        QCOMPARE(links(), expected);
        QCOMPARE(rows.position(), leftOn);
        QVERIFY(!rows.hasPendingChanges());
    }

    // The rows in the other two tables share 整理番号 A with a deleted application and still have to
    // be there afterwards: the command deletes applications and nothing that refers to them.
    void deletesEveryApplicationOfTheSelectionOnly()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "B"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "A"}, {"内容", "拒絶理由通知"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "A"}, {"納付年分", "4"}});
        RowSet &rows = allApplications();
        QString error;
        QCOMPARE(ApplicationDeletion::run(rows, &error), 2);
        QCOMPARE(rows.count(), 0);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 出願管理")).toInt(), 0);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 中間処理管理")).toInt(), 1);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 年金管理")).toInt(), 1);
    }

    // Each condition matches just one of the three rows, in a trigger's terms of OLD and NEW. For
    // renumbering it is the new number 2, which falls to the row that had 20. The other two rows
    // could be written, so finding them unchanged shows that a command is all or nothing.
    void aChangeTheDatabaseRefusesChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("condition");
        QTest::newRow("renumbering") << "renumber" << "BEFORE UPDATE ON 出願管理" << "NEW.出願ID = 2";
        QTest::newRow("file links") << "links" << "BEFORE UPDATE ON 出願管理" << "OLD.出願ID = 30";
        QTest::newRow("deleting all") << "delete" << "BEFORE DELETE ON 出願管理" << "OLD.出願ID = 20";
    }
    void aChangeTheDatabaseRefusesChangesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, event);
        QFETCH(QString, condition);
        for (int id : {10, 20, 30})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)},
                                                        {"リンク先", QStringLiteral("/old/P-%1/a.htm").arg(id)}});
        TestDatabase::refuse(event, QStringLiteral("変更が拒否されました"), condition);
        // Both snapshots are taken before the command, so that the comparison afterwards covers
        // every row.
        const QMap<QString, int> before = numbers();
        const QStringList linksBefore = links();
        RowSet &rows = allApplications();

        QString error;
        // The three commands report success differently, by a bool, an outcome or a count. This
        // flag brings them to one form for the checks below.
        bool changed = false;
        if (command == QStringLiteral("renumber")) {
            changed = ApplicationRenumbering::run(rows, &error);
        } else if (command == QStringLiteral("links")) {
            const FileLinkChange::Outcome outcome = FileLinkChange::run(rows, QStringLiteral("/new"));
            changed = outcome.stored;
            error = outcome.error;
            QCOMPARE(outcome.changed, 0);
        } else {
            // A refused deletion returns a negative count. Zero would mean that it ran and found
            // nothing to delete.
            changed = ApplicationDeletion::run(rows, &error) >= 0;
        }
        QVERIFY(!changed);
        // The text the database gave for the refusal has to reach the caller, not just the fact
        // that something failed.
        QVERIFY2(error.contains(QStringLiteral("変更が拒否されました")), qPrintable(error));
        QCOMPARE(numbers(), before);
        QCOMPARE(links(), linksBefore);
        // The selection shows what the database holds, with nothing waiting to be written.
        QCOMPARE(rows.count(), 3);
        QVERIFY(!rows.hasPendingChanges());
        QCOMPARE(rows.valueAt(0, rows.columnIndex(QStringLiteral("出願ID"))).toInt(), 10);
        QCOMPARE(rows.valueAt(2, rows.columnIndex(QStringLiteral("リンク先"))).toString(), QStringLiteral("/old/P-30/a.htm"));
    }

    // Other desks stored, and one deleted, after the selection was read: each command changes
    // the rows as they stand when it runs, keeps what the other desks stored in the columns it
    // does not change, and passes over the row that is gone.
    void aCommandChangesTheRowsAsTheyStandWhenItRuns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected"); // 出願ID:整理番号:リンク先:備考 of every row left, by 整理番号
        // Row 30 is gone, so the numbers close up: 10 becomes 1, 20 becomes 2 and 40 becomes 3.
        // The link and the remark the other desk stored stay as they are.
        QTest::newRow("renumbering") << "renumber"
                                     << "1:P-10:/old/P-10/a.htm:-,2:P-20:/theirs/P-21/b.htm:-,3:P-40:/old/P-40/a.htm:他の端末";
        // Row 20 ends as /new/P-21/b.htm, built from the link the other desk stored. Working from
        // the copy in the selection would have given /new/P-20/a.htm.
        QTest::newRow("file links") << "links"
                                    << "10:P-10:/new/P-10/a.htm:-,20:P-20:/new/P-21/b.htm:-,40:P-40:/new/P-40/a.htm:他の端末";
        QTest::newRow("deleting all") << "delete" << "";
    }
    void aCommandChangesTheRowsAsTheyStandWhenItRuns()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        for (int id : {10, 20, 30, 40})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)},
                                                        {"リンク先", QStringLiteral("/old/P-%1/a.htm").arg(id)}});
        RowSet &rows = allApplications();
        QCOMPARE(rows.count(), 4);
        {
            // The query is declared after the desk and so is destroyed before it, ahead of the
            // connection it uses. The block ends before the command runs, so the other desk holds
            // nothing by then.
            SecondDesk other(m_db->databasePath());
            QVERIFY(other.isOpen());
            QSqlQuery theirs(QSqlDatabase::database(other.name()));
            // Plain SQL does not go through a row set, so the statement raises rowversion itself.
            // That makes the selection's copy of the row out of date.
            QVERIFY(theirs.exec(QStringLiteral("UPDATE 出願管理 SET リンク先 = '/theirs/P-21/b.htm', rowversion = rowversion + 1 WHERE 出願ID = 20")));
            QVERIFY(theirs.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = '他の端末', rowversion = rowversion + 1 WHERE 出願ID = 40")));
            QVERIFY(theirs.exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID = 30")));
        }

        QString error;
        bool changed = false;
        if (command == QStringLiteral("renumber")) {
            changed = ApplicationRenumbering::run(rows, &error);
        } else if (command == QStringLiteral("links")) {
            const FileLinkChange::Outcome outcome = FileLinkChange::run(rows, QStringLiteral("/new"));
            changed = outcome.stored && outcome.invalidRow < 0;
            error = outcome.error;
        } else {
            // Four rows were read but only three are deleted here: the one the other desk removed
            // is not counted.
            changed = ApplicationDeletion::run(rows, &error) == 3;
        }
        QVERIFY2(changed, qPrintable(error));
        // In SQL, joining text with NULL gives NULL, so without coalesce a row with no remark
        // would lose its whole line.
        const QString line = QStringLiteral("出願ID || ':' || 整理番号 || ':' || リンク先 || ':' || coalesce(備考, '-')");
        QCOMPARE(TestDatabase::joined(QStringLiteral("SELECT %1 FROM 出願管理 ORDER BY 整理番号").arg(line)), expected);
        // The selection shows the same, without the row that is gone, and nothing waits.
        QStringList shown;
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (const char *column : {"出願ID", "整理番号", "リンク先"})
                cells.append(rows.valueAt(r, rows.columnIndex(QString::fromUtf8(column))).toString());
            const QVariant remark = rows.valueAt(r, rows.columnIndex(QStringLiteral("備考")));
            cells.append(remark.isNull() ? QStringLiteral("-") : remark.toString());
            shown.append(cells.join(u':'));
        }
        // The selection may stand in another order than the query. Sorting the lines as text gives
        // the order of 整理番号, because the numbers they start with, 1, 2, 3 or 10, 20, 40, rise with
        // it.
        shown.sort();
        QCOMPARE(shown.join(u','), expected);
        QVERIFY(!rows.hasPendingChanges());

        // Storing through the selection afterwards meets no conflict of its own making.
        if (rows.count() > 0) {
            // The store succeeds only if the selection took over the row versions the command
            // wrote. After deleting all there is no row left to try it on.
            QVERIFY(rows.moveFirst());
            rows.setValue(QStringLiteral("備考"), QStringLiteral("後で"));
            QVERIFY2(rows.update(&error), qPrintable(error));
        }
    }

    // While a bulk command runs, the rows it changes are held: another desk that stores one of
    // them waits until the command has committed (or, on a file, is told the database is busy),
    // and its store is then judged against the version the command wrote, so that neither
    // change is lost unseen.
    void anotherDeskWaitsOnTheRowsABulkCommandHolds()
    {
        for (int id : {10, 20, 30})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)}});
        RowSet &rows = allApplications();
        QCOMPARE(rows.count(), 3);

        // The other desk runs in a thread of its own, with a connection and a row set of its
        // own that read application 20 before the command runs.
        QSemaphore ready;
        // The two threads take turns through three semaphores: ready says the other desk has read
        // its row, go lets it store, and committed tells it that the command has ended.
        QSemaphore go;
        // These two flags are read by the main thread while the other still runs, hence atomic.
        // The plain variables below are read only after the join.
        std::atomic<bool> storing = false;
        std::atomic<bool> stored = false;
        // Starts as true so that a desk which never got to store cannot be mistaken for one whose
        // store was refused.
        bool firstStored = true;
        QString firstError;
        bool retried = false;
        bool retryStored = true;
        QString retryError;
        QSemaphore committed;
        const QString databasePath = m_db->databasePath();
        std::thread otherDesk([&] {
            {
                // A Qt database connection may only be used in the thread that created it, so the
                // desk is opened and closed inside this thread.
                SecondDesk other(databasePath);
                QString error;
                auto theirs = other.isOpen()
                                  ? RowSet::open(other.name(), {QStringLiteral("select * FROM 出願管理 WHERE 出願ID = 20"), Schema::applications}, &error)
                                  : nullptr;
                // Released even when opening failed, as the main thread would otherwise wait for
                // ever.
                ready.release();
                go.acquire();
                if (theirs) {
                    theirs->setValue(QStringLiteral("備考"), QStringLiteral("他の端末"));
                    // Set just before the store, and stored just after it: storing without stored
                    // means that the desk is inside update().
                    storing = true;
                    firstStored = theirs->update(&firstError);
                    stored = true;
                    committed.acquire();
                    // A file refuses while it is held; the desk's next 登録 meets the new version.
                    if (!firstStored && firstError.contains(QStringLiteral("使用中"))) {
                        retried = true;
                        retryStored = theirs->update(&retryError);
                    }
                } else {
                    firstError = QStringLiteral("the other desk did not open: ") + error;
                    stored = true;
                    committed.acquire();
                }
            }
        });
        ready.acquire();

        bool waitedWhileHeld = false;
        QString error;
        // The function is called for the rows in turn and says what to do with each. Here every
        // row gets the same remark, while the first also serves to start the other desk.
        const bool changed = BulkChange::apply(
            rows,
            [&](int row, const QVector<QVariant> &) {
                if (row == 0) {
                    go.release();
                    QElapsedTimer started;
                    started.start();
                    // Gives the other thread up to 20 seconds to reach its store. If that desk did
                    // not open, storing stays false and the check after the join shows its error.
                    while (!storing && started.elapsed() < 20000)
                        QThread::msleep(5);
                    // Long enough for an unheld store to have ended many times over.
                    QThread::msleep(400);
                    waitedWhileHeld = storing && !stored;
                }
                BulkChange::Step step;
                step.kind = BulkChange::Step::Kind::Change;
                step.changes.insert(rows.columnIndex(QStringLiteral("備考")), QStringLiteral("一括"));
                return step;
            },
            &error);
        // A command refused before its first row leaves the other desk waiting to be let go.
        go.release();
        committed.release();
        // Join before the first check: a failing QVERIFY returns from the function, and destroying
        // a thread that is still joinable ends the whole program.
        otherDesk.join();
        QVERIFY2(changed, qPrintable(error));
        QVERIFY2(storing, qPrintable(firstError));

        if (TestDatabase::onServer()) {
            // The row lock keeps the other desk's store waiting until the commit.
            QVERIFY(waitedWhileHeld);
            QVERIFY(!firstStored);
            QVERIFY2(firstError.contains(QStringLiteral("他の端末で変更されています")), qPrintable(firstError));
        } else {
            // The file's write lock: the store waits for it, or is refused as busy and tried again.
            QVERIFY2(waitedWhileHeld || retried, qPrintable(firstError));
            // The attempt that met the new version is the one to judge. If the first was refused
            // as busy, its message speaks only of that, and the conflict shows in the retry.
            const QString judged = retried ? retryError : firstError;
            QVERIFY(!(retried ? retryStored : firstStored));
            QVERIFY2(judged.contains(QStringLiteral("他の端末で変更されています")), qPrintable(judged));
        }
        // Row 20 holds the command's remark too: the other desk's late store was refused, not
        // written over it.
        QCOMPARE(TestDatabase::joined(QStringLiteral("SELECT 出願ID || ':' || 備考 FROM 出願管理 ORDER BY 出願ID")),
                 QStringLiteral("10:一括,20:一括,30:一括"));
    }
};

// No window is needed here, so the tests run without a GUI application. The moc file is included
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_Maintenance.moc"
