#include "support/FixedClock.h"
#include "common/JapaneseDate.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "entry/gui/frmNenkin.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString kDocket = QStringLiteral("P'7");

// What the main window hands over after loading the annuity sub-list of the application: the
// row with the latest due date and the next-due label.
AnnuityContext application(const QString &claims)
{
    AnnuityContext context{kDocket, QStringLiteral("特許願"), claims, 0, QStringLiteral("未納付です。")};
    QSqlQuery latest(Connection::database());
    latest.prepare(QStringLiteral("select ID, 納付期限日 from 年金管理 where 整理番号 = ? order by 納付期限日 desc, ID desc limit 1"));
    latest.addBindValue(kDocket);
    latest.exec();
    if (latest.next()) {
        context.currentRowKey = latest.value(0).toInt();
        const auto due = JapaneseDate::parse(latest.value(1).toString());
        context.nextDueText = due ? JapaneseDate::label(*due) : QString();
    }
    return context;
}

struct Dialog
{
    frmNenkin window;
    QSignalSpy stored{&window, &frmNenkin::stored};

    explicit Dialog(const AnnuityContext &context) : window(context) { window.show(); }

    QLineEdit *box(const char *name) { return window.findChild<QLineEdit *>(QString::fromUtf8(name)); }
    void type(const char *name, const QString &text) { box(name)->setText(text); }
    QString text(const char *name) { return box(name)->text(); }
    void click(const char *name) { window.findChild<QPushButton *>(QString::fromUtf8(name))->click(); }
};

QString rows()
{
    return TestDatabase::scalar(
               "select group_concat(line, ' / ') from (select 整理番号 || ',' || ifnull(年金種別, '') || ',' || ifnull(納付年分, '') || ',' "
               "|| ifnull(請求項数, '') || ',' || ifnull(納付日, '') || ',' || ifnull(納付金額, '') || ',' || ifnull(納付期限日, '') "
               "as line from 年金管理 order by ID)")
        .toString();
}

void exec(const QString &sql)
{
    QSqlQuery query(Connection::database());
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

} // namespace

class TestFrmNenkin : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    FixedClock m_clock{QDate(2025, 2, 20)};

private slots:
    void initTestCase() { UiServices::install(&m_messages, &m_pickers, &m_clock); }
    void init() { m_messages.clear(); }

    void paymentWithNextDueDateAdvancesTheChain()
    {
        TestDatabase db;
        {
            Dialog d(application(QStringLiteral("5")));
            QCOMPARE(d.window.windowTitle(), QStringLiteral("P'7: 年金納付記録追加"));
            QCOMPARE(d.text("txt請求項数"), QStringLiteral("5"));
            QCOMPARE(d.text("txt納付期限日"), QString());
            d.window.findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("3"));
            d.type("txt納付期限日", QStringLiteral("2025/3/1"));
            d.type("txt納付日", QStringLiteral("2025/2/20"));
            d.type("txt納付金額", QStringLiteral("12,600"));
            d.type("txt次回納付期限日", QStringLiteral("2026/3/1"));
            d.click("Command2");
            QVERIFY(m_messages.shown().isEmpty());
            QCOMPARE(d.stored.count(), 1);
            QVERIFY(!d.window.isVisible());
        }
        QCOMPARE(rows(), QStringLiteral("P'7,特許,3,5,2025-02-20,12,600,2025-03-01 / P'7,特許,,,,,2026-03-01"));

        // The next opening edits the new row, with the application's number of claims.
        Dialog d(application(QStringLiteral("7")));
        QCOMPARE(d.text("txt納付期限日"), QStringLiteral("2026/03/01"));
        QCOMPARE(d.text("txt納付日"), QString());
        QCOMPARE(d.text("txt請求項数"), QStringLiteral("7"));
        d.type("txt納付日", QStringLiteral("2026/2/1"));
        d.click("Command2");
        QCOMPARE(rows(), QStringLiteral("P'7,特許,3,5,2025-02-20,12,600,2025-03-01 / P'7,特許,,7,2026-02-01,,2026-03-01"));
    }

    // The assistant reads the years paid from the register, fills the amount and the next
    // deadline on request (both still typed over), and tells a right past its term.
    void assistantFillsTheFeeAndTheNextDeadline()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"納付年分", "3"}, {"納付日", "2015/5/20"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"納付年分", "7"}, {"納付日", "2018/5/28"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"納付期限日", "2025/6/1"}});
        AnnuityContext context = application(QStringLiteral("2"));
        context.registration = QStringLiteral("2015/06/01");
        context.filing = QStringLiteral("2010/03/10");
        context.form = QStringLiteral("通常");
        Dialog d(context);
        auto *advice = d.window.findChild<QLabel *>(QStringLiteral("lblAssistant"));
        auto *fill = d.window.findChild<QPushButton *>(QStringLiteral("cmdAssistant"));
        QVERIFY(advice && fill);
        QVERIFY2(advice->text().contains(QStringLiteral("第11年分")), qPrintable(advice->text()));
        QVERIFY(advice->text().contains(QStringLiteral("登録されている納付期限日 2025/6/1 は法定の期限日 2025/6/2 と異なります。")));

        d.window.findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("1"));
        d.type("txt納付日", QStringLiteral("2025/7/1"));
        QVERIFY(advice->text().contains(QStringLiteral("倍額 137,200円")));
        fill->click();
        QCOMPARE(d.text("txt納付金額"), QStringLiteral("137200"));
        QCOMPARE(d.text("txt次回納付期限日"), QStringLiteral("2026/6/1"));
        d.type("txt納付金額", QStringLiteral("140,000"));
        d.click("Command2");
        QCOMPARE(d.stored.count(), 1);
        QVERIFY(rows().endsWith(QStringLiteral("P'7,,1,2,2025-07-01,140,000,2025-06-01 / P'7,特許,,,,,2026-06-01")));
    }

    void assistantTellsARightPastItsTerm()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"納付年分", "16"}, {"納付日", "2024/5/20"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"納付期限日", "2025/6/2"}});
        AnnuityContext context = application(QStringLiteral("2"));
        context.registration = QStringLiteral("2009/6/1");
        context.filing = QStringLiteral("2005/4/1");
        Dialog d(context);
        const QString told = d.window.findChild<QLabel *>(QStringLiteral("lblAssistant"))->text();
        QVERIFY2(told.contains(QStringLiteral("存続期間は 2025/4/1 に満了します。")), qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("公定料金")));
        QVERIFY(!d.window.findChild<QPushButton *>(QStringLiteral("cmdAssistant"))->isEnabled());
    }

    void paidRowKeepsItsOwnKindAndTheNextRowTakesTheApplications()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"年金種別", "実用"}, {"納付期限日", "2025/3/1"}});
        Dialog d(application(QStringLiteral("5")));
        d.type("txt納付日", QStringLiteral("2025/2/20"));
        d.type("txt次回納付期限日", QStringLiteral("2026/3/1"));
        d.click("Command2");
        QCOMPARE(d.stored.count(), 1);
        QCOMPARE(rows(), QStringLiteral("P'7,実用,,5,2025-02-20,,2025-03-01 / P'7,特許,,,,,2026-03-01"));
    }

    void typedYearsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("2, where 20 is offered") << "2";
        QTest::newRow("1, where 10 and 15 are offered") << "1";
        QTest::newRow("a count not offered") << "4";
    }

    void typedYearsAreStoredAsTyped()
    {
        QFETCH(QString, typed);
        TestDatabase db;
        Dialog d(application(QStringLiteral("5")));
        auto *years = d.window.findChild<QComboBox *>(QStringLiteral("Combo1"));
        QVERIFY(WindowInput::focus(years));
        QTest::keyClicks(years, typed);
        QTest::keyClick(years, Qt::Key_Tab);
        QCOMPARE(years->currentText(), typed);
        d.type("txt納付期限日", QStringLiteral("2025/3/1"));
        d.click("Command2");
        QCOMPARE(d.stored.count(), 1);
        QCOMPARE(TestDatabase::scalar("select 納付年分 from 年金管理").toString(), typed);
    }

    void malformedDateIsReportedBeforeAnythingIsStored_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("emptied");

        QTest::newRow("next due date no such day") << "2025/3/1" << "2026/2/30" << "txt次回納付期限日";
        QTest::newRow("due date first") << "3/1" << "2026/2/30" << "txt納付期限日";
    }

    void malformedDateIsReportedBeforeAnythingIsStored()
    {
        QFETCH(QString, due);
        QFETCH(QString, next);
        QFETCH(QString, emptied);
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"年金種別", "特許"}, {"納付期限日", "2025/3/1"}});
        const QString before = rows();
        Dialog d(application(QStringLiteral("5")));
        d.type("txt納付期限日", due);
        d.type("txt納付日", QStringLiteral("2025/2/20"));
        d.type("txt次回納付期限日", next);
        d.click("Command2");

        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("日付形式入力が間違っています。")});
        QCOMPARE(m_messages.shown().first().title, QStringLiteral("Harvelon"));
        QCOMPARE(d.text(qPrintable(emptied)), QString());
        QCOMPARE(d.text("txt納付日"), QStringLiteral("2025/2/20"));
        QCOMPARE(rows(), before);
        QCOMPARE(d.stored.count(), 0);
        QVERIFY(d.window.isVisible());
    }

    void cancelKeepsTheStoredNumberOfClaims()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"請求項数", "3"}, {"納付期限日", "2025/3/1"}});
        for (bool closeBox : {false, true}) {
            Dialog d(application(QStringLiteral("8")));
            QCOMPARE(d.text("txt請求項数"), QStringLiteral("8"));
            d.type("txt納付日", QStringLiteral("2025/2/20"));
            if (closeBox)
                d.window.close();
            else
                d.click("Command3");
            QVERIFY(!d.window.isVisible());
            QCOMPARE(d.stored.count(), 0);
        }
        QCOMPARE(rows(), QStringLiteral("P'7,,,3,,,2025-03-01"));
    }

    void refusedNextRowLeavesNoHalfChain()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"年金種別", "特許"}, {"納付期限日", "2025/3/1"}});
        const QString before = rows();
        TestDatabase::refuse(QStringLiteral("BEFORE INSERT ON 年金管理"), QStringLiteral("disk full"));
        Dialog d(application(QStringLiteral("5")));
        d.type("txt納付日", QStringLiteral("2025/2/20"));
        d.type("txt次回納付期限日", QStringLiteral("2026/3/1"));
        d.click("Command2");

        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.shown().first().text.contains(QStringLiteral("disk full")));
        QCOMPARE(m_messages.shown().first().icon, Messages::Icon::Warning);
        QCOMPARE(rows(), before); // the paid row is not stored without its successor
        QVERIFY(d.window.isVisible());
        QCOMPARE(d.text("txt次回納付期限日"), QStringLiteral("2026/3/1"));
        QCOMPARE(d.stored.count(), 0);

        exec(QStringLiteral("DROP TRIGGER refuse"));
        d.click("Command2");
        QCOMPARE(d.stored.count(), 1);
        QCOMPARE(rows(), QStringLiteral("P'7,特許,,5,2025-02-20,,2025-03-01 / P'7,特許,,,,,2026-03-01"));
    }

    // Another desk changed or deleted the row being paid: nothing is stored, the dialog keeps
    // every box, the message says so and lists them all, and the next 登録 stores them.
    void rowChangedOrDeletedElsewhereKeepsEveryBoxAndStoresNext_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("storedNext");
        QTest::newRow("changed") << "UPDATE 年金管理 SET 納付金額 = '9,999', rowversion = rowversion + 1"
                                 << "納付記録の納付金額: 他の端末「9,999」、入力「12,600」"
                                 << "P'7,特許,,5,2025-02-20,12,600,2025-03-01 / P'7,特許,,,,,2026-03-01";
        QTest::newRow("deleted") << "DELETE FROM 年金管理"
                                 << "この納付記録は他の端末で削除されています。何も登録していません。"
                                 << "P'7,特許,,5,2025-02-20,12,600,2025-03-01 / P'7,特許,,,,,2026-03-01";
    }
    void rowChangedOrDeletedElsewhereKeepsEveryBoxAndStoresNext()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        QFETCH(QString, storedNext);
        TestDatabase db;
        TestDatabase::insert(Schema::annuities, {{"整理番号", kDocket}, {"年金種別", "特許"}, {"納付期限日", "2025/3/1"}});
        Dialog d(application(QStringLiteral("5")));
        d.type("txt納付日", QStringLiteral("2025/2/20"));
        d.type("txt納付金額", QStringLiteral("12,600"));
        d.type("txt次回納付期限日", QStringLiteral("2026/3/1"));
        exec(elsewhere);
        const QString before = rows();

        d.click("Command2");
        QCOMPARE(m_messages.shown().size(), 1);
        const Messages::Message &message = m_messages.shown().first();
        QVERIFY2(message.text.contains(told), qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("入力した内容はこの画面にそのまま残しています。")));
        QVERIFY(!message.text.contains(QStringLiteral("最新の内容を表示")));
        QVERIFY2(message.details.contains(QStringLiteral("次回納付期限日: 2026/3/1")), qPrintable(message.details));
        QVERIFY(message.details.contains(QStringLiteral("納付日: 2025/2/20")));
        QCOMPARE(rows(), before);
        QVERIFY(d.window.isVisible());
        QCOMPARE(d.text("txt納付金額"), QStringLiteral("12,600"));
        QCOMPARE(d.text("txt次回納付期限日"), QStringLiteral("2026/3/1"));

        d.click("Command2");
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(d.stored.count(), 1);
        QCOMPARE(rows(), storedNext);
    }
};

QTEST_MAIN(TestFrmNenkin)
#include "window_tst_frmNenkin.moc"
