/*
 * Drives the customer window inside a started main window on a test database: the menu action
 * opens it, buttons and boxes are worked as a user would, and the outcome is read from the
 * widgets, the recorded messages and the 顧客管理 table. The tests insert their customers first and
 * then call openCustomers(). step() turns short strings into clicks and input, so a data row can
 * hold a whole scenario as a list. Questions are answered from a queue that has to be filled
 * before the click that asks them. Much of the checking compares grid and table, because a new
 * customer is in the grid before it is stored.
 */
#include "common/gui/NamedControls.h"
#include "customers/gui/MainCus.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "support/MainWindowFixture.h"
#include "support/SecondDesk.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {

// The columns that must each have a box in the window. NamedControls::boxName turns a column name
// into the object name of its box.
const QStringList kColumns = {"顧客ID", "総出願件数", "会社略称", "会社名", "郵便番号", "住所",
                              "部署", "担当者", "電子メールアドレス", "TEL", "FAX", "備考"};
// The buttons that move to another customer; they must be disabled during editing.
const char *const kMoves[] = {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"};

} // namespace

// QObject has to stay the first base class, as moc requires. The fixture supplies what the tests
// use without declaring it, such as start(), reset(), db and messages.
class TestMainCus : public QObject, MainWindowFixture
{
    Q_OBJECT

    std::unique_ptr<MainApp> m_main;

    // Sets only the number and a name made from it, so id 7 is stored as 会社7. The other columns
    // are left out, which lets a test see whether 担当者 was filled in later. Rows go in by the order
    // of the list.
    static void insertCustomers(const QList<int> &ids)
    {
        for (int id : ids)
            TestDatabase::insert(Schema::customers, {{"顧客ID", id}, {"会社名", QStringLiteral("会社%1").arg(id)}});
    }

    // Returns null when the main window does not start or no customer window appears, so callers
    // check the pointer before using it. The window is a child of m_main and does not outlive it.
    MainCus *openCustomers()
    {
        m_main = start();
        if (!m_main)
            return nullptr;
        m_main->findChild<QAction *>(QStringLiteral("mnukokyakuinfo"))->trigger();
        return m_main->findChild<MainCus *>();
    }

    // Finds single-line boxes only. The box for 備考 is a QPlainTextEdit, so it has to be looked up
    // by that type.
    static QLineEdit *box(MainCus &w, const QString &column) { return w.findChild<QLineEdit *>(NamedControls::boxName(column)); }
    static QPushButton *button(MainCus &w, const char *name) { return w.findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Reads the state from the label the user sees, so the tests depend on its exact text.
    static bool editing(MainCus &w) { return w.findChild<QLabel *>(QStringLiteral("Label10"))->text() == QStringLiteral("現在編集中…"); }
    // Counts a new customer that is not yet stored, so the result can be one more than the rows in
    // the table.
    static int gridRows(MainCus &w) { return w.findChild<QTableView *>(QStringLiteral("DataGrid1"))->model()->rowCount(); }

    // Splits the step at its colons: "type" is followed by the column and the text, and the text
    // must not contain a colon itself, because only the part before it would be used. A word not
    // listed here is added to "cmd", so "Next" clicks cmdNext; its capital letter matters.
    void step(MainCus &w, const QString &what)
    {
        const QStringList parts = what.split(u':');
        if (parts.first() == QStringLiteral("add"))
            button(w, "cmdAdd")->click();
        else if (parts.first() == QStringLiteral("store"))
            button(w, "cmdUpdate")->click();
        else if (parts.first() == QStringLiteral("cancel"))
            button(w, "cmdCancel")->click();
        else if (parts.first() == QStringLiteral("switch"))
            button(w, "Command7")->click();
        else if (parts.first() == QStringLiteral("delete")) {
            // The answer has to be waiting before the click, because the question is asked while
            // click() is still running.
            messages.queueAnswer(Messages::Answer::Yes);
            button(w, "cmdDelete")->click();
        } else if (parts.first() == QStringLiteral("type"))
            box(w, parts.at(1))->setText(parts.at(2));
        else
            button(w, qPrintable(QStringLiteral("cmd") + parts.first()))->click();
    }

private slots:
    // A failure in init() makes Qt Test skip the test function, so no test runs on a database that
    // was not reset.
    void init() { QVERIFY(reset()); }
    void cleanup()
    {
        // The main window goes before the database, because it and its customer window may use the
        // database until they are destroyed.
        m_main.reset();
        db.reset();
    }

    void opensFromTheMenuLockedAndModeless()
    {
        // Inserted in reverse, so that customer 1 shown first proves the order by number and not
        // by insertion.
        insertCustomers({2, 1});
        MainCus *w = openCustomers();
        QVERIFY(w && w->isVisible());
        QCOMPARE(m_main->findChild<QAction *>(QStringLiteral("mnukokyakuinfo"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
        QCOMPARE(w->windowTitle(), QStringLiteral("顧客情報"));
        QVERIFY(!w->isModal() && !QApplication::activeModalWidget());
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // The first customer in number order, every box bound to its column and locked.
        QCOMPARE(box(*w, "顧客ID")->text(), QStringLiteral("1"));
        QCOMPARE(box(*w, "会社名")->text(), QStringLiteral("会社1"));
        for (const QString &column : kColumns) {
            QWidget *b = w->findChild<QWidget *>(NamedControls::boxName(column));
            QVERIFY2(b, qPrintable(column));
            // isReadOnly() is declared separately in the two box classes and not in a common base,
            // hence the casts. A box that is not a QLineEdit is taken to be a QPlainTextEdit.
            QVERIFY(qobject_cast<QLineEdit *>(b) ? static_cast<QLineEdit *>(b)->isReadOnly()
                                                 : static_cast<QPlainTextEdit *>(b)->isReadOnly());
        }
        QVERIFY(w->findChild<QPlainTextEdit *>(QStringLiteral("txt備考")));
        QVERIFY(!editing(*w));
        QCOMPARE(gridRows(*w), 2);
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdPre")));
        QCOMPARE(button(*w, "cmdAdd")->toolTip(), QStringLiteral("出願データを新規に登録します。"));
        QCOMPARE(button(*w, "cmdDelete")->toolTip(), QStringLiteral("現在表示中のデータを削除します。"));
        QCOMPARE(button(*w, "cmdNext")->toolTip(), QString());
        // Storing and cancelling make sense only during editing, and the window opens locked.
        QVERIFY(!button(*w, "cmdUpdate")->isEnabled() && !button(*w, "cmdCancel")->isEnabled());
        // The menu brings the open window forward rather than a second one.
        m_main->findChild<QAction *>(QStringLiteral("mnukokyakuinfo"))->trigger();
        QCOMPARE(m_main->findChildren<MainCus *>().size(), 1);
    }

    void theEditSwitchNeverOpensTheCountBox()
    {
        insertCustomers({1});
        MainCus *w = openCustomers();
        QVERIFY(w);
        // This box is disabled and not just read-only, and it must stay so in both states of the
        // edit switch.
        QLineEdit *count = box(*w, "総出願件数");
        QVERIFY(!count->isEnabled());
        step(*w, "switch");
        QVERIFY(editing(*w));
        QVERIFY(!box(*w, "会社名")->isReadOnly());
        QVERIFY(!count->isEnabled());
        // A disabled widget ignores key events, so the box stays as empty as it was for a customer
        // inserted without a count.
        QTest::keyClicks(count, QStringLiteral("12"));
        QCOMPARE(count->text(), QString());
        for (const char *name : kMoves)
            QVERIFY(!button(*w, name)->isEnabled());
        QVERIFY(!button(*w, "cmdAdd")->isEnabled() && !button(*w, "cmdDelete")->isEnabled());
        QVERIFY(button(*w, "cmdUpdate")->isEnabled() && button(*w, "cmdCancel")->isEnabled());
        // The switch remains usable during editing and, with nothing typed, simply locks the boxes
        // again.
        step(*w, "switch");
        QVERIFY(!editing(*w) && box(*w, "会社名")->isReadOnly() && !count->isEnabled());
    }

    void editingCases_data()
    {
        QTest::addColumn<QList<int>>("customers");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shownId");
        // Rows in the grid, including a new customer not yet stored: adding one after 1, 2 and 7
        // gives 4 here, while the table still holds 3.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("editingAfter");
        QTest::addColumn<int>("stored"); // customers in the table afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("the first customer gets 1") << QList<int>{} << QStringList{"add"} << "1" << 1 << true << 0 << QString();
        // The new number is the highest one plus one, 7 + 1 = 8. The gap from 3 to 6 is not
        // filled, and the 2 inserted last plays no part.
        QTest::newRow("after 1, 2 and 7 comes 8") << QList<int>{7, 1, 2} << QStringList{"add"} << "8" << 4 << true << 3 << QString();
        QTest::newRow("a stored customer stays shown, locked")
            << QList<int>{1, 2, 7} << QStringList{"add", "type:会社名:新規商事", "store"} << "8" << 4 << false << 4 << QString();
        // After the cancel the window shows customer 7, the last one, and not customer 1, which
        // was shown before the add.
        QTest::newRow("a cancelled customer leaves the grid") << QList<int>{1, 2, 7} << QStringList{"add", "cancel"} << "7" << 3
                                                              << false << 3 << QString();
        // A cancel does not use up the number: 8 is still free, since the highest stored number is
        // 7.
        QTest::newRow("cancel, and the same number is proposed again")
            << QList<int>{1, 2, 7} << QStringList{"add", "type:会社名:取消商事", "cancel", "add"} << "8" << 4 << true << 3 << QString();
        // Removing customer 5 leaves the table empty, so the window goes straight into editing a
        // new customer 1: one row in the grid, none stored.
        QTest::newRow("deleting the last customer starts a new one")
            << QList<int>{5} << QStringList{"delete"} << "1" << 1 << true << 0 << QString();
        // "Next" moves from 1 to 2. Deleting 2 then shows 7, the customer after it, and not 1, the
        // one before.
        QTest::newRow("deleting shows the next customer") << QList<int>{1, 2, 7} << QStringList{"Next", "delete"} << "7" << 2 << false
                                                          << 2 << QString();
        QTest::newRow("next on the last stays") << QList<int>{1, 2, 7} << QStringList{"Last", "Next"} << "7" << 3 << false << 3 << QString();
        QTest::newRow("previous on the first stays")
            << QList<int>{1, 2, 7} << QStringList{"Last", "First", "Previous"} << "1" << 3 << false << 3 << QString();
        // The number after the highest would pass the limit, so nothing is added: the window stays
        // locked on the customer it showed and gives a message.
        QTest::newRow("no number past 32767") << QList<int>{32767} << QStringList{"add"} << "32767" << 1 << false << 1
                                              << "顧客IDが上限の32767に達しているため、これ以上追加できません。";
    }
    void editingCases()
    {
        QFETCH(QList<int>, customers);
        QFETCH(QStringList, steps);
        QFETCH(QString, shownId);
        QFETCH(int, rows);
        QFETCH(bool, editingAfter);
        QFETCH(int, stored);
        QFETCH(QString, message);
        insertCustomers(customers);
        MainCus *w = openCustomers();
        QVERIFY(w);
        for (const QString &s : steps)
            step(*w, s);
        QCOMPARE(box(*w, "顧客ID")->text(), shownId);
        QCOMPARE(gridRows(*w), rows);
        QCOMPARE(editing(*w), editingAfter);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 顧客管理")).toInt(), stored);
        // Only messages containing 上限 are compared, so the question asked by a delete step does
        // not disturb the rows that expect no message.
        QCOMPARE(messages.texts().filter(QStringLiteral("上限")), message.isEmpty() ? QStringList() : QStringList{message});
        // The grid's current row is the customer of the boxes (顧客ID is the table's first column).
        auto *grid = w->findChild<QTableView *>(QStringLiteral("DataGrid1"));
        QCOMPARE(grid->model()->index(grid->currentIndex().row(), 0).data().toString(), shownId);
    }

    void deleteAsksOnceAndNoKeepsTheCustomer()
    {
        insertCustomers({1, 2});
        MainCus *w = openCustomers();
        QVERIFY(w);
        messages.queueAnswer(Messages::Answer::No);
        button(*w, "cmdDelete")->click();
        // One message in all: the question itself, and nothing further after the answer No.
        QCOMPARE(messages.shown().size(), 1);
        const Messages::Message question = messages.shown().first();
        QCOMPARE(question.text, QStringLiteral("表示中の顧客情報を削除します。よろしいですか？"));
        QCOMPARE(question.title, QStringLiteral("出願情報の削除"));
        QCOMPARE(question.icon, Messages::Icon::Question);
        QCOMPARE(question.buttons, Messages::Buttons::YesNo);
        // With No as the default, pressing Enter out of habit deletes nothing.
        QCOMPARE(question.defaultAnswer, Messages::Answer::No);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 顧客管理")).toInt(), 2);
        QCOMPARE(box(*w, "顧客ID")->text(), QStringLiteral("1"));
    }

    void aRefusedStoreKeepsWhatWasTyped()
    {
        insertCustomers({1});
        // Set up after insertCustomers(), whose own INSERT would be refused as well.
        TestDatabase::refuse(QStringLiteral("BEFORE INSERT ON 顧客管理"), QStringLiteral("登録が拒否されました"));
        MainCus *w = openCustomers();
        QVERIFY(w);
        step(*w, "add");
        step(*w, "type:会社名:拒否商事");
        step(*w, "store");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        // The reason given by the database has to reach the user within the warning.
        QVERIFY(messages.texts().first().contains(QStringLiteral("登録が拒否されました")));
        QVERIFY(editing(*w));
        QCOMPARE(box(*w, "会社名")->text(), QStringLiteral("拒否商事"));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 顧客管理")).toInt(), 1);
        // Cancelling must still work after a refused store: the row that was never stored leaves
        // the grid and the window locks again.
        step(*w, "cancel");
        QCOMPARE(gridRows(*w), 1);
        QVERIFY(!editing(*w));
    }

    void leavingACustomerStoresIt_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("the next customer") << "next";
        QTest::newRow("a row of the grid") << "grid";
        QTest::newRow("the window closed") << "close";
        QTest::newRow("the database changed") << "database";
    }
    void leavingACustomerStoresIt()
    {
        QFETCH(QString, leaving);
        insertCustomers({1, 2});
        MainCus *w = openCustomers();
        QVERIFY(w);
        step(*w, "switch");
        step(*w, "type:担当者:山田");
        // The edit switch neither stores nor discards.
        step(*w, "switch");
        // Nothing is stored yet, which proves that the value found at the end of the test was
        // written by leaving the customer and not by the switch.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 顧客管理 WHERE 担当者 IS NOT NULL")).toInt(), 0);
        if (leaving == QStringLiteral("next")) {
            step(*w, "Next");
            QCOMPARE(box(*w, "顧客ID")->text(), QStringLiteral("2"));
        } else if (leaving == QStringLiteral("grid")) {
            auto *grid = w->findChild<QTableView *>(QStringLiteral("DataGrid1"));
            // Row 1 is the second row, customer 2. Choosing it in the grid moves the boxes too,
            // and so leaves customer 1 just as the button does.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QCOMPARE(box(*w, "顧客ID")->text(), QStringLiteral("2"));
        } else if (leaving == QStringLiteral("close")) {
            // close() returns false when a window refuses to close, so this also checks that
            // unsaved changes do not hold it open.
            QVERIFY(w->close());
        } else {
            // Before the main window changes its database the customer window goes, with its
            // changes stored in the database they belong to.
            m_main->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger(); // the file dialog is cancelled
            QVERIFY(!w->isVisible());
        }
        // The same check for all four ways of leaving, made in the table because the window may be
        // closed by now.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT 担当者 FROM 顧客管理 WHERE 顧客ID = 1")).toString(), QStringLiteral("山田"));
    }

    // Closing stores changes to an existing customer, but a new one in which nothing was typed is
    // dropped without a question or a message.
    void anUntouchedNewCustomerGoesWhenTheWindowCloses()
    {
        insertCustomers({1});
        MainCus *w = openCustomers();
        QVERIFY(w);
        step(*w, "add");
        QVERIFY(w->close());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 顧客管理")).toInt(), 1);
        QVERIFY(messages.shown().isEmpty());
    }

    // Another desk changed the customer being edited: one message that says what the window
    // does, which is to keep what was typed; the next 登録 stores it.
    void aCustomerChangedElsewhereKeepsWhatWasTypedAndStoresNext()
    {
        insertCustomers({1});
        MainCus *w = openCustomers();
        QVERIFY(w);
        step(*w, "switch");
        box(*w, "担当者")->setText(QStringLiteral("山田"));
        // A second connection to the same database file plays the other desk. Its UPDATE also
        // raises rowversion, so the row no longer matches the one this window loaded.
        SecondDesk other(db->databasePath());
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name()))
                    .exec(QStringLiteral("UPDATE 顧客管理 SET 担当者 = '鈴木', TEL = '03-1111', rowversion = rowversion + 1")));

        step(*w, "store");
        QCOMPARE(messages.shown().size(), 1);
        const QString text = messages.texts().first();
        // Both desks changed 担当者, so the message gives both values and the user can decide.
        QVERIFY2(text.contains(QStringLiteral("顧客情報の担当者: 他の端末「鈴木」、入力「山田」")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("変更されています。最新の内容を表示します")));
        QCOMPARE(messages.shown().first().details, QStringLiteral("顧客情報:\n  担当者: 山田"));
        QCOMPARE(box(*w, "担当者")->text(), QStringLiteral("山田"));
        // TEL was changed only on the other desk, so its new value is taken into the box without
        // being reported as a conflict.
        QCOMPARE(box(*w, "TEL")->text(), QStringLiteral("03-1111"));
        QVERIFY(editing(*w));

        // The second store succeeds although the first did not, and the message count stays at 1.
        // The stored row combines both desks: 担当者 as typed here and TEL from the other one.
        step(*w, "store");
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(!editing(*w));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT 担当者 || '/' || TEL FROM 顧客管理")).toString(), QStringLiteral("山田/03-1111"));
    }
};

QTEST_MAIN(TestMainCus)
#include "window_tst_MainCus.moc"
