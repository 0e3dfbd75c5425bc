#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "entry/gui/frmAction.h"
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

// An open dialog for docket A-123, driven through its controls as a user would.
struct Dialog
{
    frmAction window{QStringLiteral("A-123")};
    QSignalSpy stored{&window, &frmAction::stored};

    Dialog() { window.show(); }

    template<typename T = QLineEdit>
    T *control(const char *name) { return window.findChild<T *>(QString::fromUtf8(name)); }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    void type(const char *name, const QString &text) { control(name)->setText(text); }
    QString text(const char *name) { return control(name)->text(); }
    void chooseContent(const QString &content) { control<QComboBox>("DataCombo1")->setEditText(content); }
    // "内容登録" opens the template section, where a content and a unit are typed; the count box
    // is left to the caller.
    QComboBox *newTemplate(const QString &content, const QString &unit)
    {
        button("Command4")->click();
        type("Text1", content);
        control<QComboBox>("Combo3")->setEditText(unit);
        return control<QComboBox>("Combo2");
    }
};

int entryCount()
{
    return TestDatabase::scalar("select count(*) from 中間処理管理").toInt();
}

} // namespace

class TestFrmAction : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    FixedClock m_clock{QDate(2024, 1, 5)};

private slots:
    void initTestCase() { UiServices::install(&m_messages, &m_pickers, &m_clock); }
    void init() { m_messages.clear(); }

    void templateGivesDeadlineAndOtherContentIsStoredAsTyped()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::templates, {{"内容", "応答期限"}, {"単位", "月"}, {"日数", 1}});
        Dialog d;
        QCOMPARE(d.window.windowTitle(), QStringLiteral("A-123: 中間処理入力"));
        QVERIFY(!d.button("Command1")->isEnabled()); // nothing chosen yet
        QVERIFY(d.control<QComboBox>("DataCombo1")->findText(QStringLiteral("応答期限")) >= 0);

        d.chooseContent(QStringLiteral("応答期限"));
        QVERIFY(d.button("Command1")->isEnabled());
        QVERIFY(d.control<QLabel>("Label1")->isVisible());
        QCOMPARE(d.control<QLabel>("Label1")->text(), QStringLiteral("月"));
        QCOMPARE(d.control<QLabel>("Label2")->text(), QStringLiteral("1"));
        d.type("txt発生日", QStringLiteral("2024/1/31"));
        d.button("Command1")->click();
        QCOMPARE(d.text("txt期限日"), QStringLiteral("2024/2/29"));
        QCOMPARE(d.control<QLabel>("lblDeadlineNote")->text(), QString());
        // A month after 3 April ends in golden week: the deadline is the next open day, and says so.
        d.type("txt発生日", QStringLiteral("2025/4/3"));
        d.button("Command1")->click();
        QCOMPARE(d.text("txt期限日"), QStringLiteral("2025/5/7"));
        QCOMPARE(d.control<QLabel>("lblDeadlineNote")->text(), QStringLiteral("5/3〜5/6は閉庁日のため 5/7(水)"));
        QTest::keyClicks(d.control<QLineEdit>("txt期限日"), QStringLiteral("x"));
        QCOMPARE(d.control<QLabel>("lblDeadlineNote")->text(), QString());
        d.type("txt発生日", QStringLiteral("2024/1/31"));
        d.type("txt期限日", QStringLiteral("2024/2/29"));

        d.chooseContent(QStringLiteral("応答期限（延長）"));
        QVERIFY(!d.button("Command1")->isEnabled());
        QVERIFY(!d.control<QLabel>("Label1")->isVisible());
        QVERIFY(!d.control<QLabel>("Label2")->isVisible());
        d.type("txt回答", QStringLiteral("延長申請済"));
        d.button("Command2")->click();

        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(d.stored.count(), 1);
        QVERIFY(!d.window.isVisible());
        QCOMPARE(TestDatabase::scalar("select 整理番号 || '|' || 内容 || '|' || 発生日 || '|' || 期限日 || '|' || 回答 "
                                      "|| '|' || ifnull(処理日, 'null') from 中間処理管理")
                     .toString(),
                 QStringLiteral("A-123|応答期限（延長）|2024-01-31|2024-02-29|延長申請済|null"));
    }

    void typedContentStaysAsTypedBesideLongerTemplates()
    {
        TestDatabase db;
        TestDatabase::insert(Schema::templates, {{"内容", "T1M"}, {"単位", "月"}, {"日数", 1}});
        Dialog d;
        auto *content = d.control<QComboBox>("DataCombo1");
        QVERIFY(WindowInput::focus(content));
        QTest::keyClicks(content, QStringLiteral("T1"));
        QTest::keyClick(content, Qt::Key_Tab);
        QCOMPARE(content->currentText(), QStringLiteral("T1"));
        QVERIFY(!d.button("Command1")->isEnabled()); // "T1" is no template
        QVERIFY(!d.control<QLabel>("Label1")->isVisible());
        d.button("Command2")->click();
        QCOMPARE(TestDatabase::scalar("select 内容 from 中間処理管理").toString(), QStringLiteral("T1"));
    }

    void typedTemplateCountStaysAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("1, where 15 is offered") << "1";
        QTest::newRow("4, where 45 is offered") << "4";
        QTest::newRow("9, where 90 is offered") << "9";
    }

    void typedTemplateCountStaysAsTyped()
    {
        QFETCH(QString, typed);
        TestDatabase db;
        Dialog d;
        QComboBox *count = d.newTemplate(QStringLiteral("手続補正書"), QStringLiteral("日"));
        QVERIFY(WindowInput::focus(count));
        QTest::keyClicks(count, typed);
        QTest::keyClick(count, Qt::Key_Tab);
        QCOMPARE(count->currentText(), typed);
        d.button("Command5")->click();
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(TestDatabase::scalar("select 単位 || 日数 from 中間処理テンプ where 内容 = '手続補正書'").toString(),
                 QStringLiteral("日") + typed);
    }

    void deadlineComputationSaysWhyNot_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QString>("occurred");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("occurredAfter");

        QTest::newRow("no occurrence") << "日" << QVariant(30) << "" << "発生日を入力してください｡" << "算出できません" << "";
        QTest::newRow("occurrence abc") << "日" << QVariant(30) << "abc" << "発生日の形式が間違っています。" << "Harvelon" << "";
        QTest::newRow("template without count") << "日" << QVariant() << "2024/1/5" << "" << "" << "2024/1/5";
        QTest::newRow("unit of an old database") << "ヶ月" << QVariant(3) << "2024/1/5" << "ヶ月" << "算出できません" << "2024/1/5";
    }

    void deadlineComputationSaysWhyNot()
    {
        QFETCH(QString, unit);
        QFETCH(QVariant, count);
        QFETCH(QString, occurred);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, occurredAfter);
        TestDatabase db;
        TestDatabase::insert(Schema::templates, {{"内容", "古い雛形"}, {"単位", unit}, {"日数", count}});
        Dialog d;
        d.chooseContent(QStringLiteral("古い雛形"));
        d.type("txt発生日", occurred);
        d.type("txt期限日", QStringLiteral("2030/1/1"));
        d.button("Command1")->click();

        QCOMPARE(m_messages.shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QVERIFY2(m_messages.shown().first().text.contains(message), qPrintable(m_messages.shown().first().text));
            QCOMPARE(m_messages.shown().first().title, title);
            QCOMPARE(m_messages.shown().first().icon, Messages::Icon::Warning);
        }
        QCOMPARE(d.text("txt発生日"), occurredAfter);
        QCOMPARE(d.text("txt期限日"), QStringLiteral("2030/1/1"));
    }

    void storeReportsOnlyTheFirstMalformedDate_data()
    {
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("deadline");
        QTest::addColumn<QString>("occurred");
        QTest::addColumn<QString>("emptied");

        QTest::newRow("処理日 before 期限日") << "abc" << "xyz" << "" << "txt処理日";
        QTest::newRow("期限日 before 発生日") << "" << "xyz" << "2024/2/30" << "txt期限日";
        QTest::newRow("発生日 no such day") << "2024/3/1" << "" << "2024/2/30" << "txt発生日";
    }

    void storeReportsOnlyTheFirstMalformedDate()
    {
        QFETCH(QString, done);
        QFETCH(QString, deadline);
        QFETCH(QString, occurred);
        QFETCH(QString, emptied);
        TestDatabase db;
        Dialog d;
        d.chooseContent(QStringLiteral("意見書"));
        d.type("txt処理日", done);
        d.type("txt期限日", deadline);
        d.type("txt発生日", occurred);
        d.button("Command2")->click();

        QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("日付形式入力が間違っています。")});
        QCOMPARE(m_messages.shown().first().title, QStringLiteral("Harvelon"));
        QCOMPARE(m_messages.shown().first().icon, Messages::Icon::Warning);
        const QMap<QString, QString> typed = {{"txt処理日", done}, {"txt期限日", deadline}, {"txt発生日", occurred}};
        for (auto it = typed.begin(); it != typed.end(); ++it)
            QCOMPARE(d.text(qPrintable(it.key())), it.key() == emptied ? QString() : it.value());
        QCOMPARE(entryCount(), 0);
        QCOMPARE(d.stored.count(), 0);
        QVERIFY(d.window.isVisible());
    }

    void refusedStoreKeepsTheDialogAndWhatWasTyped()
    {
        TestDatabase db;
        TestDatabase::refuse(QStringLiteral("BEFORE INSERT ON 中間処理管理"), QStringLiteral("disk full"));
        Dialog d;
        d.chooseContent(QStringLiteral("意見書"));
        d.type("txt発生日", QStringLiteral("2024/1/5"));
        d.button("Command2")->click();

        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.shown().first().text.contains(QStringLiteral("disk full")));
        QCOMPARE(m_messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(d.window.isVisible());
        QCOMPARE(d.control<QComboBox>("DataCombo1")->currentText(), QStringLiteral("意見書"));
        QCOMPARE(d.text("txt発生日"), QStringLiteral("2024/1/5"));
        QCOMPARE(d.stored.count(), 0);

        QSqlQuery(Connection::database()).exec(QStringLiteral("DROP TRIGGER refuse"));
        d.button("Command2")->click();
        QCOMPARE(entryCount(), 1);
        QCOMPARE(d.stored.count(), 1);
    }

    void closeBoxAndCancelStoreNothing()
    {
        TestDatabase db;
        for (const char *closing : {"close box", "Command3"}) {
            Dialog d;
            d.chooseContent(QStringLiteral("意見書"));
            d.type("txt発生日", QStringLiteral("2024/1/5"));
            if (QByteArray(closing) == "close box")
                d.window.close();
            else
                d.button("Command3")->click();
            QVERIFY(!d.window.isVisible());
            QCOMPARE(d.window.result(), int(QDialog::Rejected));
            QCOMPARE(d.stored.count(), 0);
        }
        QCOMPARE(entryCount(), 0);
    }

    // The unit and count boxes show the largest count whole, and the count is kept to what the
    // column holds.
    void templateCountBoxShowsAndKeepsItsRange()
    {
        TestDatabase db;
        Dialog d;
        QComboBox *count = d.newTemplate(QStringLiteral("上申書"), QStringLiteral("週"));
        count->setEditText(QStringLiteral("32767"));
        // With the caret after the last digit, the first digit is still in view.
        QLineEdit *countText = count->lineEdit();
        countText->end(false);
        QCOMPARE(countText->cursorPositionAt(QPoint(0, countText->height() / 2)), 0);
        QCOMPARE(countText->cursorPositionAt(QPoint(countText->width() - 1, countText->height() / 2)), 5);

        count->setEditText(QStringLiteral("40000"));
        d.button("Command5")->click();
        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.shown().first().text.contains(QStringLiteral("32767")));
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理テンプ where 内容 = '上申書'").toInt(), 0);
        count->setEditText(QStringLiteral("32767"));
        d.button("Command5")->click();
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(TestDatabase::scalar("select 日数 from 中間処理テンプ where 内容 = '上申書'").toInt(), 32767);
    }

    void templateSectionStoresOnlyTemplatesThatCompute()
    {
        TestDatabase db;
        const int shipped = TestDatabase::scalar("select count(*) from 中間処理テンプ").toInt();
        Dialog d;
        QCOMPARE(d.window.height(), twips(3000));
        d.button("Command4")->click();
        QCOMPARE(d.button("Command4")->text(), QStringLiteral("戻す"));
        QCOMPARE(d.window.height(), twips(4245));
        for (const char *name : {"DataCombo1", "txt発生日", "txt期限日", "txt回答", "txt処理日", "Command1", "Command2", "Command3"})
            QVERIFY2(!d.control<QWidget>(name)->isEnabled(), name);

        d.type("Text1", QStringLiteral("上申書"));
        d.control<QComboBox>("Combo3")->setEditText(QStringLiteral("ヶ月"));
        d.control<QComboBox>("Combo2")->setEditText(QStringLiteral("2"));
        d.button("Command5")->click();
        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.shown().first().text.contains(QStringLiteral("単位")));
        QVERIFY(d.control<QWidget>("Text1")->isVisible());
        QCOMPARE(d.text("Text1"), QStringLiteral("上申書"));
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理テンプ").toInt(), shipped);

        d.control<QComboBox>("Combo3")->setEditText(QStringLiteral("週"));
        d.button("Command5")->click();
        QCOMPARE(m_messages.shown().size(), 1);
        QCOMPARE(d.button("Command4")->text(), QStringLiteral("内容登録"));
        QVERIFY(!d.control<QWidget>("Text1")->isVisible());
        QCOMPARE(d.window.height(), twips(3000));
        QVERIFY(d.control<QWidget>("Command2")->isEnabled());
        QCOMPARE(TestDatabase::scalar("select 単位 || 日数 from 中間処理テンプ where 内容 = '上申書'").toString(), QStringLiteral("週2"));

        d.chooseContent(QStringLiteral("上申書"));
        QVERIFY(d.control<QComboBox>("DataCombo1")->findText(QStringLiteral("上申書")) >= 0);
        QVERIFY(d.button("Command1")->isEnabled());

        d.button("Command4")->click(); // open and go back: the new template is discarded
        d.type("Text1", QStringLiteral("取り消す雛形"));
        d.button("Command4")->click();
        QVERIFY(d.button("Command1")->isEnabled());
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理テンプ").toInt(), shipped + 1);
    }
};

QTEST_MAIN(TestFrmAction)
#include "window_tst_frmAction.moc"
