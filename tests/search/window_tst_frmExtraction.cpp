/*
 * Works the field search, sort and period pick dialogs with simulated input and checks their
 * messages, the filter steps and the rows shown. Most tests open a dialog through throughDialog(),
 * which runs the test's function inside the modal event loop and cancels whatever is left open;
 * two build the dialog directly around a period pick or a report flow. init() supplies three
 * applications and one intermediate record whose dates decide the expected counts. Steps add up in
 * the selection's history, so the order of searches within a test matters, and expectMessage()
 * clears the messages between them.
 */
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"
#include "support/WindowInput.h"

#include "common/Twips.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "entry/gui/DateDragLabel.h"
#include "records/Selection.h"
#include "search/PeriodPick.h"
#include "search/ReportFlow.h"
#include "search/gui/frmExtraction.h"
#include "search/gui/frmSort.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

// The field search, the sort and the period pick driven through their dialogs the way a user
// drives them, from the main window's menu and the list window's "詳細検索".
class TestFieldSearchWindows : public QObject, MainWindowFixture
{
    Q_OBJECT

    template<typename T> static T *child(QWidget &w, const QString &name)
    {
        T *found = w.findChild<T *>(name);
        // Logs the name before null is returned, so that a control that has been renamed can be
        // identified from the output.
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    static QString text(QWidget &w, const char *name) { return child<QLineEdit>(w, QString::fromUtf8(name))->text(); }
    static void click(QWidget &w, const char *name) { child<QPushButton>(w, QString::fromUtf8(name))->click(); }
    static QString condition(MainApp &w) { return child<QTextEdit>(w, QStringLiteral("TempSQL"))->toPlainText(); }
    static QString count(MainApp &w) { return child<QLabel>(w, QStringLiteral("Label3"))->text(); }

    // Runs act on the modal dialog that open brings up; a dialog that act leaves open is
    // cancelled. False when no such dialog came up.
    template<typename Dialog> static bool throughDialog(const std::function<void()> &open, const std::function<void(Dialog &)> &act)
    {
        bool seen = false;
        // Scheduled before open() is called: open() blocks while the dialog is modal, and the
        // callback runs inside that dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            // A modal window of another type, such as a message, does not count; the result stays
            // false.
            if (!dialog)
                return;
            seen = true;
            act(*dialog);
            // Refused input keeps a dialog open, and open() below could then not return. An
            // accepted dialog is already hidden and is left alone.
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
        // Without a dialog the timer runs here, while what it refers to still exists.
        QCoreApplication::processEvents();
        return seen;
    }
    // Keeps a reference to the window and the bare name pointer, so the window must outlive the
    // returned function. The callers pass string literals, which live long enough.
    static std::function<void()> menu(MainApp &w, const char *name)
    {
        return [&w, name] { w.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };
    }

    // Chooses an entry as a user does, which can switch the dialog's mode. Setting the edit text
    // does not, so the tests use whichever of the two they mean to check.
    static void clickEntry(QComboBox *box, const QString &entry) { QVERIFY2(WindowInput::choose(box, entry), qPrintable(entry)); }

    static QStringList items(QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list.append(box->itemText(i));
        return list;
    }

    // Expects exactly one message since the last clearing, then clears, so that the next check in
    // the same test starts from nothing.
    void expectMessage(const QString &text, const QString &title, Messages::Icon icon)
    {
        QCOMPARE(messages.texts(), QStringList{text});
        QCOMPARE(messages.shown().first().title, title);
        QCOMPARE(messages.shown().first().icon, icon);
        messages.clear();
    }

    // A text step through the dialog from the main window's menu.
    bool textStep(MainApp &w, const QString &entry, const QString &words)
    {
        // True means that the dialog came up, not that the step found something or was even
        // accepted. The tests read that from the messages and the history.
        return throughDialog<frmExtraction>(menu(w, "mnuExt"), [&](frmExtraction &d) {
            child<QComboBox>(d, QStringLiteral("Combo1"))->setEditText(entry);
            child<QComboBox>(d, QStringLiteral("DataCombo2"))->setEditText(words);
            click(d, "Command1");
        });
    }

private slots:
    // Inserted in the order 3, 1, 2, so that a result in number order cannot come about by mere
    // insertion order.
    void init()
    {
        QVERIFY(reset());
        // Holds the latest filing date, and an examination deadline that lies within the first
        // quarter of 2027.
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "P-3"}, {"特許出願人", "佐藤化学"},
                                                    {"出願日", "2003/1/10"}, {"審査請求期限日", "2027/2/1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P-1"}, {"特許出願人", "山田工業"},
                                                    {"出願日", "2001/4/1"}, {"審査請求期限日", "2027/3/31"}});
        // The single deadline outside the first quarter of 2027; its filing date is the last day
        // of the range searched in the date test.
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "P-2"}, {"特許出願人", "鈴木電機"},
                                                    {"出願日", "2002/3/31"}, {"審査請求期限日", "2028/1/1"}});
        // Belongs to P-3 and gives the intermediate fields one value to list and one deadline to
        // find.
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-3"}, {"内容", "拒絶理由通知"}, {"期限日", "2027/1/20"}});
    }
    void cleanup() { db.reset(); }

    // Enter in a box of the search and sort dialogs runs their default button.
    void enterRunsTheDialogs()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            auto *value = child<QComboBox>(d, QStringLiteral("DataCombo2"));
            value->setEditText(QStringLiteral("山田"));
            // The key press has to arrive in a box that has the focus, as it does when a user
            // types.
            QVERIFY(WindowInput::focus(value));
            QTest::keyClick(value, Qt::Key_Return);
            // Checked inside the function, because throughDialog() would afterwards close a dialog
            // that Enter had not closed.
            QVERIFY(!d.isVisible());
        }));
        expectMessage(QStringLiteral("[特許出願人] * 山田 は1件ありました"), QStringLiteral("検索結果"), Messages::Icon::Information);
        // Goes back to all applications; the sort below would otherwise run over the single hit of
        // the search.
        w->findChild<QAction *>(QStringLiteral("mnuRecordAllreset"))->trigger();

        QVERIFY(throughDialog<frmSort>(menu(*w, "mnuSort"), [&](frmSort &d) {
            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            field->setEditText(QStringLiteral("出願日"));
            child<QRadioButton>(d, QStringLiteral("Option2"))->click();
            QVERIFY(WindowInput::focus(field));
            // The keypad's Enter is a key of its own in Qt, so this dialog is tried with Key_Enter
            // and the other one with Key_Return.
            QTest::keyClick(field, Qt::Key_Enter);
            QVERIFY(!d.isVisible());
        }));
        click(*w, "cmdFirst");
        QCOMPARE(text(*w, "txt出願ID"), QStringLiteral("3")); // the latest filing first
    }

    // Checks the dialog's starting state, then takes two steps that build on each other: a partial
    // match with two words and an exact match within its result.
    void openingStateAndAFoundStep()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("データの検索・抽出"));
            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            QCOMPARE(items(field), Schema::searchableFields());
            QCOMPARE(field->currentText(), QStringLiteral("特許出願人"));
            auto *value = child<QComboBox>(d, QStringLiteral("DataCombo2"));
            QCOMPARE(items(value), (QStringList{"佐藤化学", "山田工業", "鈴木電機"}));
            QCOMPARE(value->currentText(), QString());
            QCOMPARE(d.mode(), frmExtraction::Mode::Text);
            QVERIFY(value->isVisible() && child<QLabel>(d, QStringLiteral("Label6"))->isVisible());
            QVERIFY(!child<QCalendarWidget>(d, QStringLiteral("MonthView1"))->isVisible());
            QVERIFY(!child<QLineEdit>(d, QStringLiteral("Text1(0)"))->isVisible());
            // The date boxes are filled from the start even though text mode hides them.
            QCOMPARE(text(d, "Text1(0)"), QStringLiteral("1996/04/01"));
            QCOMPARE(child<QLabel>(d, QStringLiteral("Label4"))->text(), QStringLiteral("2026/12/15"));
            QVERIFY(child<QRadioButton>(d, QStringLiteral("Option2"))->isChecked());
            // Text mode keeps the dialog narrower than the 7890 twips that it takes at least once
            // the calendar shows.
            QVERIFY(d.width() >= twips(4845) && d.width() < twips(7890));

            // Typing another field lists its values, without a change of mode.
            field->setEditText(QStringLiteral("中間：内容"));
            // The value comes from the intermediate record, so the list also serves fields that
            // are not columns of the application itself.
            QCOMPARE(items(value), QStringList{"拒絶理由通知"});
            // Typing an entry whole and leaving the box is no choice of it.
            QVERIFY(WindowInput::focus(field));
            // Cleared first and then inserted through the line edit, which is how typed text
            // arrives. Tab then leaves the box without choosing from the list.
            field->setEditText(QString());
            field->lineEdit()->insert(QStringLiteral("出願日"));
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(!field->hasFocus());
            // 出願日 is a date field, yet the mode stays on text because the entry was typed and not
            // chosen.
            QCOMPARE(d.mode(), frmExtraction::Mode::Text);
            field->setEditText(QStringLiteral("特許出願人"));
            // An ideographic space and an ordinary one stand between the words. Together they
            // count as one separator, and the two words are joined with \"or\".
            value->setEditText(QStringLiteral("山田　 鈴木"));
            click(d, "Command1");
            QVERIFY(!d.isVisible());
        }));
        // 山田 matches 山田工業 and 鈴木 matches 鈴木電機, which makes 2; 佐藤化学 is left out.
        expectMessage(QStringLiteral("[特許出願人] * 山田 or 鈴木 は2件ありました"), QStringLiteral("検索結果"), Messages::Icon::Information);
        QCOMPARE(condition(*w), QStringLiteral("[特許出願人] * 山田 or 鈴木"));
        QCOMPARE(count(*w), QStringLiteral("2"));
        // In number order, from the first.
        QCOMPARE(text(*w, "txt出願ID"), QStringLiteral("1"));
        QTableView *grid = child<QTableView>(MainAppProbe::listWindow(*w), QStringLiteral("DataGrid1"));
        QCOMPARE(grid->model()->rowCount(), 2);
        // Applications were inserted as 3, 1, 2, but the rows of the result run 1, 2.
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("2"));

        // The next step builds on this one; its value box offers only the selection's values.
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            QCOMPARE(items(child<QComboBox>(d, QStringLiteral("DataCombo2"))), (QStringList{"山田工業", "鈴木電機"}));
            child<QComboBox>(d, QStringLiteral("Combo1"))->setEditText(QStringLiteral("整理番号"));
            // Switches from partial to exact matching, which the condition text shows by leaving
            // out the asterisk.
            child<QRadioButton>(d, QStringLiteral("Option1"))->click();
            // Typed in lower case against the stored P-2 and still expected to match, so exact
            // matching ignores case.
            child<QComboBox>(d, QStringLiteral("DataCombo2"))->setEditText(QStringLiteral("p-2"));
            click(d, "Command1");
        }));
        // The message gives the whole chain of steps, not just the newest, with a slash between
        // them.
        expectMessage(QStringLiteral("[特許出願人] * 山田 or 鈴木 / [ord.整理番号] p-2 は1件ありました"), QStringLiteral("検索結果"),
                      Messages::Icon::Information);
        QCOMPARE(text(*w, "txt整理番号"), QStringLiteral("P-2"));
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 2);
    }

    // A step without hits is stored but not entered. Back and forward then move over the stored
    // steps, the empty one included.
    void emptyStepIsWithdrawnAndBackAndForwardWalkTheSteps()
    {
        auto w = start();
        QVERIFY(w);
        // P is part of all three docket numbers, so this step is level 1 and still holds 3
        // applications.
        QVERIFY(textStep(*w, QStringLiteral("整理番号"), QStringLiteral("P")));
        messages.clear();
        QVERIFY(textStep(*w, QStringLiteral("特許出願人"), QStringLiteral("無い会社")));
        expectMessage(QStringLiteral("[整理番号] * P / [特許出願人] * 無い会社 はありませんでした。"), QStringLiteral("検索結果"),
                      Messages::Icon::Warning);
        // A reference, not a copy, so the checks below see each later change of level.
        const FilterHistory &history = MainAppProbe::selection(*w).history();
        QCOMPARE(history.level(), 1);
        // One step is in effect and two are stored; the difference is the withdrawn step that
        // forward can reach.
        QCOMPARE(history.storedCount(), 2);
        QCOMPARE(condition(*w), QStringLiteral("[整理番号] * P"));
        QCOMPARE(count(*w), QStringLiteral("3"));
        QCOMPARE(text(*w, "txt出願ID"), QStringLiteral("1"));

        // The withdrawn step stays stored: forward shows it, empty, with its condition text.
        w->findChild<QAction *>(QStringLiteral("mnuRecord1freset"))->trigger();
        QCOMPARE(history.level(), 2);
        QCOMPARE(count(*w), QStringLiteral("0"));
        QCOMPARE(condition(*w), QStringLiteral("[整理番号] * P / [特許出願人] * 無い会社"));
        w->findChild<QAction *>(QStringLiteral("mnuRecord1breset"))->trigger();
        w->findChild<QAction *>(QStringLiteral("mnuRecord1breset"))->trigger();
        QCOMPARE(history.level(), 0);
        QCOMPARE(condition(*w), QStringLiteral("すべて"));
        // Walking over the steps is silent, even onto the empty one.
        QVERIFY(messages.shown().isEmpty());
    }

    // A step that fails leaves the level, the statement, the condition text and the selection
    // as before, and forward cannot reach it.
    void failedStepLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("dateStep");
        QTest::newRow("a date box that holds no date") << true;
        // More words than the database takes in one condition.
        QTest::newRow("a statement the database refuses") << false;
    }
    // Both kinds of failure start from level 0 with one step stored ahead, so a change to the
    // level or to the stored steps would show.
    void failedStepLeavesNoTrace()
    {
        QFETCH(bool, dateStep);
        auto w = start();
        QVERIFY(w);
        QVERIFY(textStep(*w, QStringLiteral("整理番号"), QStringLiteral("P-1")));
        // Leaves the step stored but not in effect. The failing step must not overwrite it.
        w->findChild<QAction *>(QStringLiteral("mnuRecord1breset"))->trigger();
        messages.clear();
        // Kept for comparing addresses later: the selection must hold the same row set as before,
        // not an equal one read anew.
        const RowSet *before = MainAppProbe::selection(*w).rows();

        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            if (dateStep) {
                // The entry has to be chosen, as typing it would leave the dialog in text mode
                // without its date boxes.
                clickEntry(child<QComboBox>(d, QStringLiteral("Combo1")), QStringLiteral("出願日"));
                // There is no month 13, so the text cannot be read as a date.
                child<QLineEdit>(d, QStringLiteral("Text1(0)"))->setText(QStringLiteral("2001/13/1"));
            } else {
                QStringList words;
                // Each of the 1500 words adds to the condition of a single step, and that is what
                // makes the database refuse the statement.
                for (int i = 0; i < 1500; ++i)
                    words.append(QStringLiteral("語%1").arg(i));
                child<QComboBox>(d, QStringLiteral("DataCombo2"))->setEditText(words.join(u' '));
            }
            click(d, "Command1");
            // Unlike input that is refused beforehand, a step that fails while running closes the
            // dialog.
            QVERIFY(!d.isVisible());
        }));
        expectMessage(QStringLiteral("不測のエラーです。"), Messages::applicationTitle(), Messages::Icon::Warning);
        const FilterHistory &history = MainAppProbe::selection(*w).history();
        QCOMPARE(history.level(), 0);
        QCOMPARE(history.storedCount(), 1);
        QCOMPARE(MainAppProbe::selection(*w).rows(), before);
        QCOMPARE(condition(*w), QStringLiteral("すべて"));
        QCOMPARE(count(*w), QStringLiteral("3"));
        // Forward still reaches the older step P-1, which shows that the failed one did not take
        // its place.
        w->findChild<QAction *>(QStringLiteral("mnuRecord1freset"))->trigger();
        QCOMPARE(condition(*w), QStringLiteral("[整理番号] * P-1"));
        w->findChild<QAction *>(QStringLiteral("mnuRecord1freset"))->trigger();
        // A second forward has nowhere to go, so the level stays at 1.
        QCOMPARE(history.level(), 1);
    }

    // Switches between date and text mode by choosing entries, fills one date box by dragging from
    // the calendar's label, and ends with a search by date range.
    void dateModeCalendarAndDroppedDate()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            clickEntry(field, QStringLiteral("出願日"));
            QCOMPARE(d.mode(), frmExtraction::Mode::Dates);
            QCOMPARE(text(d, "Text1(0)"), QStringLiteral("1996/04/01"));
            QCOMPARE(text(d, "Text1(1)"), QStringLiteral("2026/12/15"));
            QVERIFY(!child<QComboBox>(d, QStringLiteral("DataCombo2"))->isVisible());
            QVERIFY(child<QLabel>(d, QStringLiteral("Label5"))->isVisible());
            QVERIFY(!child<QLabel>(d, QStringLiteral("Label6"))->isVisible());
            // The choice between exact and partial matching means nothing for a date range, so it
            // is disabled until text mode returns.
            QVERIFY(!child<QRadioButton>(d, QStringLiteral("Option1"))->isEnabled());
            QVERIFY(child<QCalendarWidget>(d, QStringLiteral("MonthView1"))->isVisible());
            QVERIFY(d.width() >= twips(7890));

            auto *calendar = child<QCalendarWidget>(d, QStringLiteral("MonthView1"));
            auto *dateLabel = child<DateDragLabel>(d, QStringLiteral("Label4"));
            calendar->setSelectedDate(QDate(2001, 4, 1));
            // The label repeats the calendar's choice with two-digit month and day, and this is
            // the text that a drag carries.
            QCOMPARE(dateLabel->text(), QStringLiteral("2001/04/01"));
            // Owned here because the simulated drag takes the data by reference.
            std::unique_ptr<QMimeData> dragged(dateLabel->dragData());
            QVERIFY(WindowInput::drag(child<QLineEdit>(d, QStringLiteral("Text1(0)")), *dragged, true));
            QCOMPARE(text(d, "Text1(0)"), QStringLiteral("2001/04/01"));
            // Puts the calendar and its label back to the opening date, while the date just
            // dropped in the box stays.
            click(d, "Command3");
            QCOMPARE(dateLabel->text(), QStringLiteral("2026/12/15"));
            QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 15));
            child<QLineEdit>(d, QStringLiteral("Text1(1)"))->setText(QStringLiteral("2002/3/31"));

            // A click on a text entry goes back to text mode; the dates stay.
            clickEntry(field, QStringLiteral("発明者"));
            QCOMPARE(d.mode(), frmExtraction::Mode::Text);
            QVERIFY(child<QRadioButton>(d, QStringLiteral("Option1"))->isEnabled());
            QVERIFY(!calendar->isVisible());
            QVERIFY(d.width() < twips(7890));
            clickEntry(field, QStringLiteral("出願日"));
            QCOMPARE(text(d, "Text1(0)"), QStringLiteral("2001/04/01"));
            child<QLineEdit>(d, QStringLiteral("Text1(1)"))->setText(QStringLiteral("2002/3/31"));
            click(d, "Command1");
        }));
        // The filing dates 2001/4/1 and 2002/3/31 lie exactly on the two bounds and both count, so
        // the range includes its ends; 2003/1/10 falls outside. The condition repeats the box
        // texts as they stand, padded or not.
        expectMessage(QStringLiteral("[出願日] 2001/04/01 ～ 2002/3/31 は2件ありました"), QStringLiteral("検索結果"),
                      Messages::Icon::Information);
        QCOMPARE(count(*w), QStringLiteral("2"));
    }

    // Input that can be judged before a search is refused with a message while the dialog stays
    // open, so the user can correct it.
    void stepsThatAreRefusedKeepTheDialogOpen()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            // Ordinary and ideographic spaces alone contain no word, so this counts as empty.
            child<QComboBox>(d, QStringLiteral("DataCombo2"))->setEditText(QStringLiteral(" 　 "));
            click(d, "Command1");
            QVERIFY(d.isVisible());
            expectMessage(QStringLiteral("検索・抽出する語を入力してください。"), Messages::applicationTitle(), Messages::Icon::Warning);

            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            // The beginning of a real field name is not a field. Its value list is empty and the
            // step is refused by name.
            field->setEditText(QStringLiteral("特許出"));
            QCOMPARE(child<QComboBox>(d, QStringLiteral("DataCombo2"))->count(), 0);
            child<QComboBox>(d, QStringLiteral("DataCombo2"))->setEditText(QStringLiteral("山田"));
            click(d, "Command1");
            QVERIFY(d.isVisible());
            expectMessage(QStringLiteral("「特許出」は検索・抽出できる項目ではありません。"), Messages::applicationTitle(),
                          Messages::Icon::Warning);
            // The close box cancels.
            d.close();
        }));
        QVERIFY(messages.shown().isEmpty());
        // Neither refusal reached the history, so forward has nothing to show.
        QCOMPARE(MainAppProbe::selection(*w).history().storedCount(), 0);
    }

    // The button and the close box both end the period pick: nothing of it is left for the
    // next opening. (How they end the report flow is the flow's own rule.)
    void cancellingEndsThePeriodPick_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("キャンセル(&C)") << false;
        QTest::newRow("close box") << true;
    }
    // Builds the dialog directly and shows it without a modal loop, so the pick object can be
    // examined after it has closed.
    void cancellingEndsThePeriodPick()
    {
        QFETCH(bool, closeBox);
        auto w = start();
        QVERIFY(w);
        PeriodPick pick;
        pick.begin();
        // Gives the pick a period first; an empty one would look the same after cancelling.
        pick.pick(QStringLiteral("2027/1/1"), QStringLiteral("2027/3/31"));
        frmExtraction dialog(MainAppProbe::selection(*w), pick);
        dialog.show();
        if (closeBox)
            dialog.close();
        else
            click(dialog, "Command2");
        QVERIFY(!dialog.isVisible());
        QVERIFY(!pick.isOn() && !pick.picked());
        QCOMPARE(pick.fromText(), QString());
    }

    // Each stage of the report flow shows its own step: the applicant step on the fixed
    // applicant field, the deadline step on the report's deadline field in date mode.
    void reportStagesShowTheirStep_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("dates");
        // The stage travels through the data table as an int and is turned back into the
        // enumeration in the test.
        QTest::newRow("applicant step") << int(ReportFlow::Stage::ApplicantStep) << QStringLiteral("レポート用　特許出願人絞込み")
                                        << QStringLiteral("特許出願人") << false;
        QTest::newRow("deadline step") << int(ReportFlow::Stage::DeadlineStep) << QStringLiteral("レポート用　期限絞込み")
                                       << QStringLiteral("年金:納付期限日") << true;
        QTest::newRow("no report") << int(ReportFlow::Stage::None) << QStringLiteral("データの検索・抽出")
                                   << QStringLiteral("特許出願人") << false;
    }
    // Sets the stage by hand after start(), so each step of the dialog can be looked at without
    // running through the report.
    void reportStagesShowTheirStep()
    {
        QFETCH(int, stage);
        QFETCH(QString, title);
        QFETCH(QString, field);
        QFETCH(bool, dates);
        auto w = start();
        QVERIFY(w);
        ReportFlow flow;
        // With the annuity report the deadline step must stand on 年金:納付期限日.
        flow.start({ReportFlow::Kind::Annuity, true, true, false});
        flow.stage = ReportFlow::Stage(stage);
        frmExtraction dialog(MainAppProbe::selection(*w), flow);
        QCOMPARE(dialog.windowTitle(), title);
        auto *fieldBox = child<QComboBox>(dialog, QStringLiteral("Combo1"));
        QCOMPARE(fieldBox->currentText(), field);
        // The field can be changed just outside a report; in both report steps the box is locked
        // to the field of the step.
        QCOMPARE(fieldBox->isEnabled(), flow.stage == ReportFlow::Stage::None);
        QCOMPARE(dialog.mode() == frmExtraction::Mode::Dates, dates);
    }

    // Opening the field search while a deadline list is shown asks first. No leaves the list and
    // its level alone; Yes releases the list and returns to level 0, unlike the full-text search,
    // which keeps the steps.
    void deadlineListIsReleasedFirst()
    {
        auto w = start();
        QVERIFY(w);
        // Gives the history a step, so that the return to level 0 after Yes can be told from a
        // history that was empty all along.
        QVERIFY(textStep(*w, QStringLiteral("整理番号"), QStringLiteral("P-1")));
        messages.clear();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());

        messages.queueAnswer(Messages::Answer::No);
        // The function is empty because no dialog may open; the negated result checks just that.
        QVERIFY(!throughDialog<frmExtraction>(menu(*w, "mnuExt"), [](frmExtraction &) {}));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().title, QStringLiteral("検索制限"));
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 1);
        messages.clear();

        messages.queueAnswer(Messages::Answer::Yes);
        QVERIFY(throughDialog<frmExtraction>(menu(*w, "mnuExt"), [&](frmExtraction &d) {
            // The search starts from all applications.
            QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
            // Three applicants are listed again, where the step P-1 had narrowed the selection to
            // one.
            QCOMPARE(items(child<QComboBox>(d, QStringLiteral("DataCombo2"))).size(), 3);
        }));
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(count(*w), QStringLiteral("3"));
    }

    // The list window opens the same dialog for picking a period. It takes no filter step of its
    // own; the two dates go back to the deadline search.
    void periodPickFeedsTheDeadlineSearch()
    {
        auto w = start();
        QVERIFY(w);
        Allpre &list = MainAppProbe::listWindow(*w);
        const auto detailed = [&list] { child<QPushButton>(list, QStringLiteral("Command5"))->click(); };

        // Closed without a pick: no search.
        QVERIFY(throughDialog<frmExtraction>(detailed, [&](frmExtraction &d) {
            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            QCOMPARE(field->currentText(), frmExtraction::periodPickEntry());
            // The entry is fixed, so the dialog stays in date mode and serves as nothing but a
            // period pick.
            QVERIFY(!field->isEnabled());
            QCOMPARE(d.mode(), frmExtraction::Mode::Dates);
            QCOMPARE(text(d, "Text1(1)"), QStringLiteral("2026/12/15"));
            d.close();
        }));
        // The period label is still empty, so closing the dialog started no deadline search.
        QCOMPARE(child<QLabel>(list, QStringLiteral("Label2"))->text(), QString());
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());

        QVERIFY(throughDialog<frmExtraction>(detailed, [&](frmExtraction &d) {
            // One date is typed without padding and the other with it; the label and the condition
            // below show that both are read as dates and formatted anew.
            child<QLineEdit>(d, QStringLiteral("Text1(0)"))->setText(QStringLiteral("2027/1/1"));
            child<QLineEdit>(d, QStringLiteral("Text1(1)"))->setText(QStringLiteral("2027/03/31"));
            click(d, "Command1");
        }));
        QVERIFY(messages.shown().isEmpty());
        // The list window leaves out leading zeros and adds the weekday, while the condition text
        // below pads to two digits.
        QCOMPARE(child<QLabel>(list, QStringLiteral("Label2"))->text(), QStringLiteral("2027/1/1(金)　～　2027/3/31(水)"));
        // The deadlines 2027/2/1 of P-3 and 2027/3/31 of P-1 count, the second one on the last day
        // of the period; 2028/1/1 of P-2 lies outside.
        QCOMPARE(child<QLabel>(list, QStringLiteral("Label8"))->text(), QStringLiteral("2"));  // examination deadlines
        // This is the deadline 2027/1/20 of the intermediate record of P-3.
        QCOMPARE(child<QLabel>(list, QStringLiteral("Label17"))->text(), QStringLiteral("1")); // intermediate
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(condition(*w), QStringLiteral("[期限一覧] 2027/01/01 ～ 2027/03/31"));

        // A picked text that is no date fails the search; the lists stay as they were.
        QVERIFY(throughDialog<frmExtraction>(detailed, [&](frmExtraction &d) {
            child<QLineEdit>(d, QStringLiteral("Text1(0)"))->setText(QStringLiteral("2027/13/1"));
            click(d, "Command1");
        }));
        // The error is found by the deadline search after the dialog has closed, and the count of
        // 2 from the earlier period remains.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("形式（日付 or 文字列）が間違っているようです。")});
        QCOMPARE(child<QLabel>(list, QStringLiteral("Label8"))->text(), QStringLiteral("2"));
    }

    // Checks the sort by the ids in the list window, first descending, then after a cancelled
    // dialog, then ascending.
    void sortAscendingDescendingAndRefused()
    {
        auto w = start();
        QVERIFY(w);
        QTableView *grid = child<QTableView>(MainAppProbe::listWindow(*w), QStringLiteral("DataGrid1"));
        // Reads the first column through the grid's current model at each call, so it shows the
        // order after the latest sort.
        const auto firstRows = [grid] {
            QStringList ids;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                ids.append(grid->model()->index(row, 0).data().toString());
            return ids;
        };
        QVERIFY(throughDialog<frmSort>(menu(*w, "mnuSort"), [&](frmSort &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("任意項目を対象に並べ替え"));
            auto *field = child<QComboBox>(d, QStringLiteral("Combo1"));
            QCOMPARE(items(field), Schema::searchableFields());
            QCOMPARE(field->currentText(), QStringLiteral("出願ID"));
            QVERIFY(child<QRadioButton>(d, QStringLiteral("Option1"))->isChecked());
            // The field can be searched, but it belongs to the intermediate records and not to the
            // rows in the selection, so sorting by it is refused and the dialog stays open.
            clickEntry(field, QStringLiteral("中間：内容"));
            click(d, "OKButton");
            QVERIFY(d.isVisible());
            expectMessage(QStringLiteral("「中間：内容」は現在の対象に含まれない項目のため、並べ替えできません。"),
                          Messages::applicationTitle(), Messages::Icon::Warning);
            clickEntry(field, QStringLiteral("出願日"));
            child<QRadioButton>(d, QStringLiteral("Option2"))->click();
            click(d, "OKButton");
            QVERIFY(!d.isVisible());
        }));
        // By filing date from the latest: 2003/1/10 is application 3, 2002/3/31 is 2 and 2001/4/1
        // is 1.
        QCOMPARE(firstRows(), (QStringList{"3", "2", "1"}));
        QVERIFY(MainAppProbe::listWindow(*w).isVisible());
        // The main window follows the sorted order too: its first record is now the latest filing.
        click(*w, "cmdFirst");
        QCOMPARE(text(*w, "txt出願日"), QStringLiteral("2003/01/10"));

        // The dialog remembers nothing; cancelling changes nothing.
        QVERIFY(throughDialog<frmSort>(menu(*w, "mnuSort"), [&](frmSort &d) {
            QCOMPARE(child<QComboBox>(d, QStringLiteral("Combo1"))->currentText(), QStringLiteral("出願ID"));
            QVERIFY(child<QRadioButton>(d, QStringLiteral("Option1"))->isChecked());
            click(d, "CancelButton");
        }));
        QCOMPARE(firstRows(), (QStringList{"3", "2", "1"}));

        // Leaves the direction as the dialog opens with it, which is ascending, so the order turns
        // round to 1, 2, 3.
        QVERIFY(throughDialog<frmSort>(menu(*w, "mnuSort"), [&](frmSort &d) {
            clickEntry(child<QComboBox>(d, QStringLiteral("Combo1")), QStringLiteral("出願日"));
            click(d, "OKButton");
        }));
        QCOMPARE(firstRows(), (QStringList{"1", "2", "3"}));
        QVERIFY(messages.shown().isEmpty());
    }
};

// Supplies main() with a QApplication. The moc output follows because the class with Q_OBJECT is
// declared in this source file.
QTEST_MAIN(TestFieldSearchWindows)
#include "window_tst_frmExtraction.moc"
