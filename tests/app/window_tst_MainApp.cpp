/*
 * Exercises the application's main window the way a user does: a test seeds a database, opens the
 * window, presses buttons, menu entries and keys found by object name, and then compares boxes,
 * labels, recorded messages and stored rows. Message boxes and file pickers are scripted, so an
 * answer or path is queued before the action that asks for it, and what was asked is read
 * afterwards. Two maps keyed by menu entry name, one of preparations and one of checks, feed a
 * single data-driven test over the menus. Work by other users is played by a second connection
 * that changes rows while the window still holds the old ones.
 */
#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "deadlines/gui/Allpre.h"
#include "support/MainAppProbe.h"
#include "support/FixedClock.h"
#include "common/JapaneseText.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "common/Twips.h"
#include "common/gui/NamedControls.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "entry/gui/DateDragLabel.h"
#include "entry/gui/DateInput.h"
#include "law/LawKind.h"
#include "records/LawLayout.h"
#include "records/Selection.h"
#include "records/gui/RecordBinder.h"
#include "records/gui/RecordView.h"
#include "support/DialogActs.h"
#include "support/MainWindowFixture.h"
#include "support/SecondDesk.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QPrinterInfo>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <QtTest>

// QObject has to stay the first base, because moc requires it. The sections alternate between
// private and private slots for a reason: Qt Test runs private slots without arguments as tests,
// so a helper belongs in a plain private section. A slot whose name ends in _data supplies the
// rows for the test of the same name and has to keep matching it.
class TestMainApp : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QString label(MainApp &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    // Yields null when the column's widget is not a QLineEdit, and the callers dereference the
    // result at once. A column shown in another kind of widget therefore needs its own lookup, as
    // is done for 備考, which is found as a QWidget and read through RecordBinder::textOf.
    static QLineEdit *box(MainApp &w, const QString &column)
    {
        return w.findChild<QLineEdit *>(NamedControls::boxName(column));
    }
    // The record form's sub-list grids, by the names the window gives them (DataGrid1: the
    // intermediate entries, DataGrid2: the annuities).
    static QTableView *subListGrid(MainApp &w, const QString &name) { return w.findChild<QTableView *>(name); }
    // QPushButton::click() does nothing on a disabled button, so a press that the window does not
    // allow passes silently here. Tests that care about this check isEnabled() themselves. The
    // name goes through Latin-1 and must be plain ASCII, and it must exist, since the result is
    // not checked for null.
    static void click(MainApp &w, const char *name) { w.findChild<QPushButton *>(QString::fromLatin1(name))->click(); }

    // The window editing application K1 with "mine" typed over its one intermediate entry
    // "old"; nullptr where the grid does not take it.
    std::unique_ptr<MainApp> typingOverTheEntry() const
    {
        // Adds only the intermediate entry. The caller has to insert application K1 beforehand,
        // because start() opens the window on what the database holds at that moment.
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "old"}});
        auto w = start();
        if (!w)
            return nullptr;
        click(*w, "Command7");
        // The change goes in through the grid's model and not through a cell editor, so it is a
        // pending edit with no editor open. Cases with an open editor are prepared by
        // editingWithAnOpenReplyEditor instead.
        QAbstractItemModel *grid = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        return grid->setData(grid->index(0, 0), QStringLiteral("mine")) ? std::move(w) : nullptr;
    }

private slots:
    // Runs before each test and each data row, so no rows, messages or settings need to be carried
    // over between them. When the QVERIFY fails, Qt Test does not run the test function itself.
    void init()
    {
        QVERIFY(reset());
    }
    // Qt Test calls this after the test function has returned, also after a failed check. The
    // window lives in a local unique_ptr of the test and is therefore destroyed before its
    // database goes away.
    void cleanup() { db.reset(); }

    void startsShowsFirstRecordAndWritesSettingsOnClose()
    {
        // The higher 出願ID is inserted first on purpose. Seeing application 1 on screen after the
        // start then proves that the order comes from the number and not from the order of
        // insertion.
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "B-2"}, {"出願日", "2003/3/10"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A-1"}, {"四法", "商標登録願"}});
        // With the argument 1 the window comes up in viewer mode (閲覧者モード), as the title below
        // shows, while start() without an argument gives administrator mode. Editing tests
        // therefore use the plain start(). The same 1 comes back as the second line of the
        // settings file.
        auto w = start(1);
        QVERIFY(w);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(box(*w, "出願ID")->text(), QStringLiteral("1"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("A-1"));
        // Label3 counts the applications in the current selection and Label8 those in the whole
        // database. Nothing narrows the selection here, so both say 2;
        // countsFollowOtherDesksAtTheNextMove has a case where they differ.
        QCOMPARE(label(*w, "Label3"), QStringLiteral("2"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("2"));
        QCOMPARE(w->findChild<QTextEdit *>(QStringLiteral("TempSQL"))->toPlainText(), QStringLiteral("すべて"));
        QCOMPARE(w->findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(), QStringLiteral("＜接続データベース＞  MainDB.mdb"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】"));
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("hidepic"))->isVisible()); // trademark layout
        QVERIFY(box(*w, "出願ID")->isReadOnly());
        // Counts the widgets whose names start with txt, over both widget classes that are used
        // for them. A column moved from a single-line to a multi-line box leaves the sum alone,
        // while an added or dropped box changes it.
        QCOMPARE(w->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^txt"))).size()
                     + w->findChildren<QPlainTextEdit *>(QRegularExpression(QStringLiteral("^txt"))).size(),
                 28);

        click(*w, "cmdNext");
        // The date was inserted as 2003/3/10 and is shown with month and day padded to two digits,
        // in the box and in Label25 alike.
        QCOMPARE(box(*w, "出願日")->text(), QStringLiteral("2003/03/10"));
        QCOMPARE(label(*w, "Label25"), QStringLiteral("2003/03/10"));

        w->close();
        // The file is read only after close(), which writes it. It is opened without the Text flag
        // so that the CR LF pairs survive, and it is compared as CP932 bytes: the database path in
        // double quotes on the first line and the mode on the second.
        QFile ini(AppFolder(db->folder()).settingsFile());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), JapaneseText::encodeCp932(u'"' + db->databasePath() + QStringLiteral("\"\r\n1\r\n")));
    }

private:
    // What each menu entry does that shows it ran its own command: the dialog, window, message
    // or picker it brings up, or the change it makes. Modal dialogs are closed as they come.
    using EntryCheck = std::function<void(MainApp &w, const DialogActs &dialogs)>;
    // Holds a preparation just for the entries that need one. For another entry QMap::value
    // returns an empty std::function, which the test skips. The list window is hidden before
    // mnuallpre runs, because a window that was already visible would make that entry's check pass
    // without the command doing anything.
    QMap<QString, std::function<void(MainApp &)>> entrySetups()
    {
        // Narrows the selection step by step so that the history has levels to walk through. With
        // steps = 2 the conditions are 出願ID > 0 and then 出願ID > 1, which leaves the history at
        // level 2. From there one step back gives level 1 and a full reset gives level 0, so the
        // two commands can be told apart.
        const auto narrowed = [](int steps) {
            return [steps](MainApp &w) {
                QString error;
                for (int i = 0; i < steps; ++i)
                    QVERIFY2(MainAppProbe::selection(w).narrow(QStringLiteral("出願ID > %1").arg(i), QStringLiteral("出願ID > %1").arg(i), &error),
                             qPrintable(error));
            };
        };
        // Rows count from 0, so moveTo(2) lands on application 3 of the five. From the middle the
        // four moves end on different records, 1, 2, 4 and 5, and none of them is the starting
        // one, so a command that did nothing or ran its neighbour's move would show.
        const auto onThirdRow = [](MainApp &w) {
            QString error;
            QVERIFY2(MainAppProbe::selection(w).rows()->moveTo(2, &error), qPrintable(error));
        };
        // Brings the docket box into the state the clipboard entries act on: editable, focused,
        // its text ABC selected, and -9 on the clipboard. Cut then leaves an empty box and ABC on
        // the clipboard, copy leaves ABC in both, and paste replaces the selection and leaves -9
        // in both.
        const auto editingDocket = [](MainApp &w) {
            click(w, "Command7");
            QLineEdit *docket = box(w, "整理番号");
            QApplication::setActiveWindow(&w);
            docket->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), docket);
            docket->selectAll();
            QApplication::clipboard()->setText(QStringLiteral("-9"));
        };
        return {
            {QStringLiteral("mnuFirst"), onThirdRow},
            {QStringLiteral("mnuPrevious"), onThirdRow},
            {QStringLiteral("mnuNext"), onThirdRow},
            {QStringLiteral("mnuLast"), onThirdRow},
            {QStringLiteral("mnuUndo"),
             [editingDocket](MainApp &w) {
                 // editingDocket leaves the whole text selected, so typing Z replaces ABC. Undo
                 // then has a change to take back, and the check expects ABC again with the
                 // clipboard still at -9.
                 editingDocket(w);
                 QTest::keyClicks(box(w, "整理番号"), QStringLiteral("Z"));
             }},
            {QStringLiteral("mnuCut"), editingDocket},
            {QStringLiteral("mnuCopy"), editingDocket},
            {QStringLiteral("mnuPaste"), editingDocket},
            {QStringLiteral("mnuRecord1breset"), narrowed(2)},
            {QStringLiteral("mnuRecordAllreset"), narrowed(2)},
            {QStringLiteral("mnuRecord1freset"),
             [narrowed](MainApp &w) {
                 // Stepping forward needs a level that was left before. The two narrowings reach
                 // level 2, the backward entry goes to 1, and the entry under test has to return
                 // to 2.
                 narrowed(2)(w);
                 w.findChild<QAction *>(QStringLiteral("mnuRecord1breset"))->trigger();
             }},
            {QStringLiteral("mnuallpre"), [](MainApp &w) { MainAppProbe::listWindow(w).hide(); }},
        };
    }
    // The keys of this map are the list of menu entries that the tests know: the data function
    // makes one row from each, and everyCommandIsChecked compares them with the real menus. A new
    // menu entry needs a line here, and also one in entrySetups if its effect depends on prior
    // state.
    QMap<QString, EntryCheck> entryChecks()
    {
        // No path is queued for these entries, so the picker counts as cancelled and the command
        // goes no further. The title of the first request is enough to tell which command asked.
        const auto picked = [this](const QString &title) {
            return [this, title](MainApp &, const DialogActs &) {
                QVERIFY(!pickers.requests().isEmpty());
                QVERIFY2(pickers.requests().first().title.startsWith(title), qPrintable(pickers.requests().first().title));
            };
        };
        // Compares only the beginning of the first message, because some texts go on with details
        // that vary, such as the file name after ヘルプファイル「. The test clears older messages before
        // it triggers the entry, so the first one belongs to the command.
        const auto told = [this](const QString &text) {
            return [this, text](MainApp &, const DialogActs &) {
                QVERIFY(!messages.texts().isEmpty());
                QVERIFY2(messages.texts().first().startsWith(text), qPrintable(messages.texts().first()));
            };
        };
        // value(0) gives an empty name when no modal dialog came up, so that case ends in a
        // readable mismatch and not in an out-of-range access.
        const auto dialog = [](const QString &name) {
            return [name](MainApp &, const DialogActs &dialogs) { QCOMPARE(dialogs.names().value(0), name); };
        };
        const auto shows = [](const char *id) {
            return [id](MainApp &w, const DialogActs &) { QCOMPARE(box(w, "出願ID")->text(), QString::fromLatin1(id)); };
        };
        const auto docket = [](const char *text, const char *clipboard) {
            return [text, clipboard](MainApp &w, const DialogActs &) {
                QCOMPARE(box(w, "整理番号")->text(), QString::fromUtf8(text));
                QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(clipboard));
            };
        };
        // Level 0 is the unnarrowed selection, and each narrowing adds one. The expected numbers
        // fit the two levels that the setups build, so the setups and these values have to change
        // together.
        const auto level = [](int expected) {
            return [expected](MainApp &w, const DialogActs &) { QCOMPARE(MainAppProbe::selection(w).history().level(), expected); };
        };
        // For windows that are not modal. They stay open after trigger() returns and can be looked
        // up by name among the main window's children, whereas a modal dialog is already closed by
        // then and is known just through DialogActs.
        const auto window = [](const QString &name) {
            return [name](MainApp &w, const DialogActs &) {
                auto *shown = w.findChild<QWidget *>(name);
                QVERIFY(shown && shown->isVisible());
            };
        };
        return {
            {QStringLiteral("mnuCreatedata"), picked(QStringLiteral("新規データベースの作成"))},
            {QStringLiteral("mnudataReplica"), picked(QStringLiteral("データベースのバックアップ"))},
            {QStringLiteral("mnuFailData"), picked(QStringLiteral("連結データベースの変更"))},
            {QStringLiteral("mnuOpenFol"), picked(QStringLiteral("フォルダから明細書および受領書を取り込みます。"))},
            {QStringLiteral("mnuOpenZyu"), picked(QStringLiteral("受領書を開く"))},
            {QStringLiteral("mnuOpenMei"), picked(QStringLiteral("明細書を開く"))},
            {QStringLiteral("mnuPrint"),
             [told](MainApp &w, const DialogActs &dialogs) {
                 if (!QPrinterInfo::defaultPrinter().isNull())
                     QSKIP("a printer is installed here: the page would be printed");
                 told(QStringLiteral("プリンタが設定されていないため印刷できません。"))(w, dialogs);
             }},
            {QStringLiteral("mnuPreview"), window(QStringLiteral("frmMeipre"))},
            {QStringLiteral("mnuEnd"), [](MainApp &w, const DialogActs &) { QVERIFY(!w.isVisible()); }},
            {QStringLiteral("mnuFirst"), shows("1")},
            {QStringLiteral("mnuPrevious"), shows("2")},
            {QStringLiteral("mnuNext"), shows("4")},
            {QStringLiteral("mnuLast"), shows("5")},
            {QStringLiteral("mnuUndo"), docket("ABC", "-9")},
            {QStringLiteral("mnuCut"), docket("", "ABC")},
            {QStringLiteral("mnuCopy"), docket("ABC", "ABC")},
            {QStringLiteral("mnuPaste"), docket("-9", "-9")},
            {QStringLiteral("mnuExt"), dialog(QStringLiteral("frmExtraction"))},
            {QStringLiteral("mnuSort"), dialog(QStringLiteral("frmSort"))},
            {QStringLiteral("mnuDatafind_htm"), dialog(QStringLiteral("Dialogfind"))},
            {QStringLiteral("mnuRecord1breset"), level(1)},
            {QStringLiteral("mnuRecord1freset"), level(2)},
            {QStringLiteral("mnuRecordAllreset"), level(0)},
            {QStringLiteral("mnukigenAll"), [](MainApp &w, const DialogActs &) { QVERIFY(MainAppProbe::selection(w).deadlineListActive()); }},
            {QStringLiteral("mnuReport"), dialog(QStringLiteral("frmReportW"))},
            {QStringLiteral("mnuRepo2"), told(QStringLiteral("［期限一覧］の絞り込みがされていないので"))},
            {QStringLiteral("mnuCheck"), window(QStringLiteral("RegisterCheckWindow"))},
            {QStringLiteral("mnu_modechange"),
             [](MainApp &w, const DialogActs &) { QCOMPARE(w.windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】")); }},
            {QStringLiteral("mnu_reAppID"), told(QStringLiteral("出願IDを昇順に欠番なく付け直します。"))},
            {QStringLiteral("mnu_filerink"), picked(QStringLiteral("各出願フォルダの親フォルダを指定してください。"))},
            {QStringLiteral("mnuAlldelete"), told(QStringLiteral("出願情報をすべて削除します。"))},
            {QStringLiteral("mnuallpre"), [](MainApp &w, const DialogActs &) { QVERIFY(MainAppProbe::listWindow(w).isVisible()); }},
            {QStringLiteral("mnukokyakuinfo"), window(QStringLiteral("MainCus"))},
            {QStringLiteral("mnugetVersion"), dialog(QStringLiteral("frmAbout"))},
            {QStringLiteral("mnuHelp"), told(QStringLiteral("ヘルプファイル「"))},
        };
    }

private slots:
    void everyMenuEntryRunsItsCommand_data()
    {
        QTest::addColumn<QString>("entry");
        // The entry names are copied into a named list before the loop, which keeps them alive
        // while newRow reads them. Each name serves both as the row's tag and as its value.
        const QStringList entries = entryChecks().keys();
        for (const QString &entry : entries)
            QTest::newRow(qPrintable(entry)) << entry;
    }
    void everyMenuEntryRunsItsCommand()
    {
        QFETCH(QString, entry);
        // Five applications give the four moves distinct targets, and they share the docket number
        // ABC so that the clipboard checks hold whichever record is shown.
        for (int id = 1; id <= 5; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", "ABC"}});
        auto w = start();
        QVERIFY(w);
        if (const auto setup = entrySetups().value(entry))
            setup(*w);
        // Messages from the start or the setup are dropped here, since the checks look at the
        // first recorded message.
        messages.clear();
        // Has to exist before the entry is triggered: a modal dialog keeps trigger() from
        // returning until it is closed, so whatever closes it must already be in place.
        DialogActs dialogs(DialogActs::closeEach(3));
        w->findChild<QAction *>(entry)->trigger();
        entryChecks().value(entry)(*w, dialogs);
    }

    // Every entry of the menus has its check above, and every toolbar button runs one of them.
    void everyCommandIsChecked()
    {
        auto w = start();
        QVERIFY(w);
        QStringList entries;
        // Goes one level deep, from the menu bar to the entries of its menus, and leaves out
        // separators because they carry no command. An entry that opens a submenu would be counted
        // as an entry itself.
        for (QAction *menu : w->menuBar()->actions()) {
            for (QAction *entry : menu->menu()->actions()) {
                if (!entry->isSeparator())
                    entries.append(entry->objectName());
            }
        }
        // QMap hands out its keys in ascending order, so the names found in the menus are sorted
        // the same way before the two lists are compared. An entry missing on either side makes
        // the test fail.
        entries.sort();
        QCOMPARE(entries, entryChecks().keys());
        // The buttons are really pressed, one after the other, in one window. Dialogs that come up
        // on the way are closed by this object, which must outlive the loop.
        DialogActs dialogs(DialogActs::closeEach(20));
        for (QAction *button : w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions()) {
            if (button->isSeparator())
                continue;
            // Both the counter and the connections belong to one button. The lambdas hold a
            // reference to this local, so they are disconnected before the loop body ends;
            // otherwise the next button would write to a variable that no longer exists. Exactly 1
            // is demanded, which rules out a button that runs nothing as well as one that sets off
            // two entries.
            int triggered = 0;
            QList<QMetaObject::Connection> spies;
            for (const QString &entry : std::as_const(entries))
                spies.append(connect(w->findChild<QAction *>(entry), &QAction::triggered, this, [&triggered] { ++triggered; }));
            button->trigger();
            for (const QMetaObject::Connection &spy : std::as_const(spies))
                disconnect(spy);
            QVERIFY2(triggered == 1, qPrintable(button->objectName()));
        }
    }

    void helpOpensTheShippedPageOrSaysItIsMissing()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnuHelp"))->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("HarvelonHelp.html")));
        // The page is written while the window is already open. The window must therefore look for
        // the file at the moment help is asked for, and not remember from its start that the file
        // was missing.
        QFile page(AppFolder(db->folder()).helpFile());
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Harvelon</h1></body></html>");
        page.close();
        // QToolBar::actions() includes separators, so the position 17 counts them too and shifts
        // when anything is inserted before this button. The message count staying at 1 below shows
        // that the second request raised no complaint.
        w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions().at(17)->trigger(); // ques
        QCOMPARE(messages.shown().size(), 1);
        QWidget *help = w->findChild<QWidget *>(QStringLiteral("HelpWindow"));
        QVERIFY(help && help->isVisible());
    }

    // The page shipped beside the program: a section for each window that opens it with F1, the
    // server register, and a maintenance section that says what a stopped relinking keeps.
    void theShippedHelpSaysWhatTheProgramDoes()
    {
        // Reads the page that lies beside the test program, not one written by the test as in the
        // other help tests. The checks below are therefore about the text that is really
        // delivered.
        QFile page(QCoreApplication::applicationDirPath() + QStringLiteral("/HarvelonHelp.html"));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString html = QString::fromUtf8(page.readAll());
        // Cuts out the text from id="name" up to the next h2 heading. For the last section there
        // is no further heading, and a length of -1 makes mid() run to the end of the page. An
        // unknown id gives an empty string, which the callers treat as a missing section.
        const auto section = [&html](const QString &id) {
            const qsizetype start = html.indexOf(QStringLiteral("id=\"%1\"").arg(id));
            if (start < 0)
                return QString();
            const qsizetype end = html.indexOf(QStringLiteral("<h2"), start);
            return html.mid(start, end < 0 ? -1 : end - start);
        };
        for (const char *window : {"MainApp", "DateInput", "frmAction", "frmNenkin", "frmExtraction", "frmSort", "Dialogfind",
                                   "frmMeipre", "Allpre", "frmReportW", "MainCus", "Brisker", "RegisterCheckWindow"})
            QVERIFY2(!section(QString::fromLatin1(window)).isEmpty(), window);
        const QString server = section(QStringLiteral("server"));
        for (const char *told : {"サーバーのデータベース...", "postgresql://", "閲覧者モード", "権限"})
            QVERIFY2(server.contains(QString::fromUtf8(told)), told);
        const QString maintenance = section(QStringLiteral("maintenance"));
        // The section must not claim that a failed run changes nothing, because the text required
        // two lines below says that changes made so far remain. The two statements would
        // contradict each other.
        QVERIFY(!maintenance.contains(QStringLiteral("途中で失敗したときは何も変わりません")));
        QVERIFY(maintenance.contains(QStringLiteral("パス名が無効です。")));
        QVERIFY(maintenance.contains(QStringLiteral("変更されたまま残ります")));
    }

private:
    // The section of the help page that a window's help window shows; empty when it shows none.
    static QString helpSection(QWidget &owner)
    {
        // Looks at direct children only. The help of a dialog belongs to that dialog, and a search
        // through deeper levels could find it from the main window and report the wrong owner. The
        // section is the fragment of the page's address: a source ending in #Allpre gives Allpre.
        auto *help = owner.findChild<QWidget *>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly);
        if (!help || !help->isVisible())
            return QString();
        return help->findChild<QTextBrowser *>(QStringLiteral("helpBrowser"))->source().fragment();
    }

private slots:
    // F1 opens the help at the section named after the window it was pressed in; in a modal
    // dialog the help comes up beside the dialog, which it would otherwise wait for.
    void f1OpensTheHelpAtTheWindowsSection_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("customers") << QStringLiteral("mnukokyakuinfo") << QStringLiteral("MainCus");
        QTest::newRow("list window") << QStringLiteral("mnuallpre") << QStringLiteral("Allpre");
        QTest::newRow("preview") << QStringLiteral("mnuPreview") << QStringLiteral("frmMeipre");
        QTest::newRow("field search, modal") << QStringLiteral("mnuExt") << QStringLiteral("frmExtraction");
        QTest::newRow("report wizard, modal") << QStringLiteral("mnuReport") << QStringLiteral("frmReportW");
    }
    void f1OpensTheHelpAtTheWindowsSection()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "ABC"}});
        QFile page(AppFolder(db->folder()).helpFile());
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The page holds just the one section under test, with its id and heading taken from the
        // data row.
        page.write(QStringLiteral("<html><body><h2 id=\"%1\">%1</h2></body></html>").arg(window).toUtf8());
        page.close();
        auto w = start();
        QVERIFY(w);
        QString section;
        // For a modal dialog the key has to be pressed while the dialog is open, which is before
        // trigger() returns. The result is carried out of the callback through the captured
        // variable, because the dialog and its help window may be gone afterwards.
        DialogActs dialogs({[&section](QDialog &d) {
            QTest::keyClick(&d, Qt::Key_F1);
            section = helpSection(d);
        }});
        w->findChild<QAction *>(entry)->trigger();
        // An empty list of names means that no modal dialog came up, so the entry opened an
        // ordinary window. F1 is then pressed there after the fact, and its help is found under
        // the main window and not under the window that had the key.
        if (dialogs.names().isEmpty()) {
            auto *shown = w->findChild<QWidget *>(window);
            QVERIFY(shown && shown->isVisible());
            QTest::keyClick(shown, Qt::Key_F1);
            section = helpSection(*w);
        }
        QCOMPARE(section, window);
        QVERIFY(messages.shown().isEmpty());
    }

    // In the main window F1 stays the key of "新規データベースの作成".
    void f1InTheMainWindowCreatesADatabase()
    {
        auto w = start();
        QVERIFY(w);
        // Shortcuts are matched against the active window, so the window is activated before the
        // key is sent.
        QApplication::setActiveWindow(w.get());
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(pickers.requests().size(), 1);
        QCOMPARE(pickers.requests().first().title, QStringLiteral("新規データベースの作成"));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("HelpWindow")));
    }

    // The date helper is a tool window of the main window: the main window's keys pressed there
    // run nothing of the main window's, and F1 opens the help at the helper's section.
    void theDateHelpersKeysAreItsOwn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier);
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier);
        QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier);
        QTest::newRow("Shift+F4") << int(Qt::Key_F4) << int(Qt::ShiftModifier);
    }
    void theDateHelpersKeysAreItsOwn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        QFile page(AppFolder(db->folder()).helpFile());
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The page offers the main window's section as well as the helper's. If F1 were answered
        // on behalf of the main window, the fragment would be MainApp and the last comparison
        // would show it.
        page.write("<html><body><h2 id=\"MainApp\">MainApp</h2><a id=\"DateInput\"></a>DateInput</body></html>");
        page.close();
        auto w = start();
        QVERIFY(w);
        click(*w, "Command3");
        auto *calendar = w->findChild<DateInput *>();
        QVERIFY(calendar && calendar->isVisible());
        int triggered = 0;
        // findChildren goes through the whole tree below the main window, so the counter sees the
        // window's commands wherever they are attached. They are connected after the calendar was
        // opened by its button, so that opening does not count.
        for (QAction *action : w->findChildren<QAction *>())
            connect(action, &QAction::triggered, calendar, [&triggered] { ++triggered; });
        // The key goes to a widget inside the helper, not to the helper itself, so it travels the
        // same way up as a real key press. Focus is verified first, since without it the absence
        // of a reaction would prove nothing.
        QWidget *focused = calendar->findChild<QWidget *>(QStringLiteral("MonthView1"));
        QVERIFY(WindowInput::focus(focused));
        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered, 0);
        QVERIFY(pickers.requests().isEmpty());
        QVERIFY(messages.shown().isEmpty());
        // F12 switches the mode in the main window, so the unchanged administrator title covers
        // that key in particular.
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【管理者モード】"));
        // Joins the results for both possible owners. With F1 precisely one of them may show help,
        // and at DateInput; two open help windows would give a longer text. With the other keys
        // both parts have to be empty.
        QCOMPARE(helpSection(*calendar) + helpSection(*w), key == Qt::Key_F1 ? QStringLiteral("DateInput") : QString());
    }

    void createdDatabaseStartsItsFirstApplication()
    {
        // The old database has application 9, so a number carried over from it would come out as
        // 10. The expected 1 shows that numbering starts from what the new, empty database holds.
        TestDatabase::insert(Schema::applications, {{"出願ID", 9}});
        auto w = start();
        const QString created = db->folder() + QStringLiteral("/Data/新しい.mdb");
        // The path is queued before the entry runs, because the picker is answered from the queue
        // during trigger().
        pickers.queuePath(created);
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();
        QCOMPARE(pickers.requests().first().title, QStringLiteral("新規データベースの作成"));
        QCOMPARE(MainAppProbe::databasePath(*w), created);
        QCOMPARE(w->findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(), QStringLiteral("＜接続データベース＞  新しい.mdb"));
        QVERIFY(MainAppProbe::isAdding(*w));
        QCOMPARE(box(*w, "出願ID")->text(), QStringLiteral("1"));
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("FIRST"));
        click(*w, "cmdUpdate");
        // The old database has no docket number at all, so FIRST can be read only if the store and
        // this query both work on the created file.
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("FIRST"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("1"));
        QVERIFY(messages.shown().isEmpty());
    }

    void clipboardCommandsActOnTheFocusedBox()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "ABC"}});
        auto w = start();
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuPaste"))->isEnabled()); // browsing
        click(*w, "Command7");
        QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuPaste"))->isEnabled());
        QLineEdit *docket = box(*w, "整理番号");
        QApplication::setActiveWindow(w.get());
        docket->setFocus();
        // A focus change may need the event loop to run, so this waits for it. The edit commands
        // act on the focused widget, and without the wait they could miss the box.
        QTRY_COMPARE(QApplication::focusWidget(), docket);
        docket->selectAll();
        w->findChild<QAction *>(QStringLiteral("mnuCopy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ABC"));

        QApplication::clipboard()->clear();
        // Moving the cursor also drops the selection made for the copy. The cursor stands after
        // ABC, so the later paste appends and gives ABC-9, where a paste over a selection would
        // have given -9.
        docket->setCursorPosition(3);
        w->findChild<QAction *>(QStringLiteral("mnuPaste"))->trigger();
        QCOMPARE(docket->text(), QStringLiteral("ABC")); // an empty clipboard changes nothing

        QApplication::clipboard()->setText(QStringLiteral("-9"));
        w->findChild<QAction *>(QStringLiteral("mnuPaste"))->trigger();
        QCOMPARE(docket->text(), QStringLiteral("ABC-9"));
        // One undo takes back the whole pasted text, not a character at a time.
        w->findChild<QAction *>(QStringLiteral("mnuUndo"))->trigger();
        QCOMPARE(docket->text(), QStringLiteral("ABC"));
    }

    void addGivesNextIdAndCancelRestoresCount_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QList<int>{} << "1";
        // The next number is the highest one plus 1: 57, 3 and 12 give 58. Filling the first gap
        // would give 1, and counting the rows would give 4. Without rows the numbering begins at
        // 1.
        QTest::newRow("gaps up to 57") << QList<int>{57, 3, 12} << "58";
    }
    void addGivesNextIdAndCancelRestoresCount()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, expected);
        for (int id : ids)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}});
        auto w = start();
        // Remembered before the new application is begun, as the value to which both ways of
        // dropping it have to return.
        const QString total = label(*w, "Label8");
        click(*w, "cmdAdd");
        QCOMPARE(box(*w, "出願ID")->text(), expected);
        QVERIFY(!box(*w, "出願ID")->isReadOnly());
        // The unstored application already counts in the label, one more than the rows inserted,
        // although it is not yet in the database. That is why cancelling has to bring the label
        // back.
        QCOMPARE(label(*w, "Label8"), QString::number(ids.size() + 1));
        click(*w, "cmdCancel");
        QCOMPARE(label(*w, "Label8"), total);
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), ids.size());

        // Going back to all applications drops an unstored new one the same way.
        click(*w, "cmdAdd");
        w->findChild<QAction *>(QStringLiteral("mnuRecordAllreset"))->trigger();
        QCOMPARE(label(*w, "Label8"), total);
        QVERIFY(!MainAppProbe::isAdding(*w));
        QVERIFY(box(*w, "出願ID")->isReadOnly());
    }

    void storeRefusesBadDateThenStoresInOrder()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 5}});
        auto w = start();
        click(*w, "cmdAdd");
        box(*w, "整理番号")->setText(QStringLiteral("NEW"));
        // There is no month 13, so the store is refused with one message. The offending box is
        // emptied, but the rest stays as typed: NEW is still there for the second attempt and is
        // stored by it without being entered again.
        box(*w, "出願日")->setText(QStringLiteral("2012/13/1"));
        click(*w, "cmdUpdate");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("日付形式入力が間違っています。")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("Harvelon"));
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(box(*w, "出願日")->text().isEmpty());
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);

        box(*w, "出願日")->setText(QStringLiteral("2012/4/5"));
        click(*w, "cmdUpdate");
        // The number is 6, the highest existing 5 plus 1, and the date typed as 2012/4/5 is stored
        // in ISO form as 2012-04-05.
        QCOMPARE(TestDatabase::scalar("select 出願日 from 出願管理 where 出願ID = 6").toString(), QStringLiteral("2012-04-05"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("NEW"));
        // Positions count from 0, so 1 is the second of the two rows, after application 5.
        QCOMPARE(MainAppProbe::selection(*w).rows()->position(), 1); // in number order
        QVERIFY(box(*w, "出願ID")->isReadOnly());
    }

    void deletingTheLastApplicationStartsANewOne()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "ONLY"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "ONLY"}, {"内容", "kept"}});
        auto w = start();
        // Deleting asks twice, so two answers are queued. The second question preselects No, which
        // makes a hurried Enter keep the application.
        messages.queueAnswer(Messages::Answer::Yes);
        messages.queueAnswer(Messages::Answer::Yes);
        click(*w, "cmdDelete");
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().at(1).title, QStringLiteral("削除の再確認"));
        QCOMPARE(messages.shown().at(1).defaultAnswer, Messages::Answer::No);
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 0);
        // Deleting the application leaves its intermediate entry in its table. Only the row in
        // 出願管理 goes.
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理管理").toInt(), 1);
        // A database without applications leaves nothing to show, so the window goes straight into
        // adding, and the number starts again at 1.
        QVERIFY(MainAppProbe::isAdding(*w));
        QCOMPARE(box(*w, "出願ID")->text(), QStringLiteral("1"));
    }

    void deleteAnsweredNoKeepsTheApplication()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto w = start();
        click(*w, "cmdDelete"); // the preselected answer is No
        // One message and not two: the second question follows only a Yes to the first.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 1);
    }

    void viewerModeWhileEditingKeepsTypedValuesUntilTheRowIsLeft()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}});
        auto w = start();
        click(*w, "Command7");
        // The docket number was never set, so the column stays null until the typed value is
        // stored. This is what separates the two database checks below: still null after the mode
        // change, typed after the move.
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("typed"));
        w->findChild<QAction *>(QStringLiteral("mnu_modechange"))->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】"));
        QVERIFY(box(*w, "整理番号")->isReadOnly());
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdUpdate"))->isVisible());
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("Label30"))->isVisible());
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("typed"));
        QVERIFY(TestDatabase::scalar("select 整理番号 from 出願管理 where 出願ID = 1").isNull());
        // Leaving the row writes the pending value, even though the store button is hidden and the
        // box is read-only by now. Switching the mode neither stores nor discards.
        click(*w, "cmdNext");
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理 where 出願ID = 1").toString(), QStringLiteral("typed"));
    }

    void subListsFollowTheDocketNumber()
    {
        // An apostrophe would end a quoted SQL string if the docket number were pasted into a
        // statement. The lists being filled for O'Neil-1 shows that the number is matched as it
        // stands.
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "O'Neil-1"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "O'Neil-1"}, {"内容", "拒絶理由通知"}, {"発生日", "2013/1/1"}, {"期限日", "2013/3/1"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "O'Neil-1"}, {"納付期限日", "2013/4/12"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "O'Neil-1"}, {"納付期限日", "2014/4/12"}});
        auto w = start();
        QCOMPARE(subListGrid(*w, QStringLiteral("DataGrid1"))->model()->rowCount(), 1);
        // Label16 takes the entry's 期限日 and adds the weekday, Label20 its 内容. Label17 shows the
        // later of the two annuity deadlines, 2014/4/12 and not 2013/4/12, and the current annuity
        // is accordingly the second row inserted, with key 2.
        QCOMPARE(label(*w, "Label16"), QStringLiteral("2013/3/1(金)"));
        QCOMPARE(label(*w, "Label20"), QStringLiteral("拒絶理由通知"));
        QCOMPARE(label(*w, "Label17"), QStringLiteral("2014/4/12(土)"));
        QCOMPARE(MainAppProbe::currentAnnuityKey(*w), 2);
        // Column 5 is 整理番号, which is the same for each row of a sub-list since it ties the rows to
        // the application shown.
        QVERIFY(subListGrid(*w, QStringLiteral("DataGrid1"))->isColumnHidden(5));
    }

    void calendarDateDropIsRefusedWhileLockedAndFollowsIntoLabel25()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto w = start();
        click(*w, "Command3");
        auto *calendar = w->findChild<DateInput *>();
        QVERIFY(calendar && calendar->isVisible());
        click(*w, "Command3"); // opening again brings the same window forward
        QCOMPARE(w->findChildren<DateInput *>().size(), 1);
        auto *dateLabel = calendar->findChild<DateDragLabel *>(QStringLiteral("Label1"));
        QLineEdit *filing = box(*w, "出願日");
        auto drop = [&] {
            // A drop reaches the box that accepted the drag's entry.
            const std::unique_ptr<QMimeData> mime(dateLabel->dragData());
            // The drag is played by sending its events straight to the box, the entering one
            // before the drop. The mime data is owned here, because the events merely point to it,
            // and it lives until both have been handled.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(filing, &enter);
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(filing, &event);
        };
        // The first attempt is made while the record is locked and the second after Command7, with
        // the same helper, so that the lock is the sole difference between them.
        drop();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("編集はロックされています！")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("編集エラー"));
        QVERIFY(filing->text().isEmpty());
        click(*w, "Command7");
        drop();
        // The expected day is written out, so the calendar's today has to be 2026/12/15 during
        // this test whatever the real date is. Label25 follows the filing date at once, before
        // anything is stored.
        QCOMPARE(filing->text(), QStringLiteral("2026/12/15")); // the calendar opens at today
        QCOMPARE(label(*w, "Label25"), QStringLiteral("2026/12/15"));
    }

    void storeWritesRecordAndSubListTogetherOrNothing()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "old"}});
        auto w = start();
        click(*w, "Command7");
        // The keys arrive with the cursor at the start of the box, so X goes before the old text
        // and gives XK1. Other tests count on the same position.
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("X"));
        QAbstractItemModel *grid = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        // The grid takes text that is not a date and refuses it only when the record is stored.
        // The docket number is valid by itself, yet it must not be stored either, because the form
        // and its sub-lists go in together or not at all.
        QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("abc"))); // 発生日 that is no date
        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("発生日")));
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("K1"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("XK1")); // still editable with what was typed

        QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("2020/2/2")));
        QVERIFY(grid->setData(grid->index(0, 0), QStringLiteral("new")));
        click(*w, "cmdUpdate");
        // Still the one message from the refused attempt: the corrected store succeeds without
        // saying anything.
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("XK1"));
        QCOMPARE(TestDatabase::scalar("select 内容 || 発生日 from 中間処理管理").toString(), QStringLiteral("new2020-02-02"));
    }

    // Each way of leaving a record while a grid cell waits to be written.
    void pendingSubListEditIsStoredWhenTheRecordIsLeft_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("menu navigation") << "mnuNext";
        QTest::newRow("selection replaced") << "mnuRecordAllreset";
        QTest::newRow("window closed, answered Yes") << "close";
    }
    void pendingSubListEditIsStoredWhenTheRecordIsLeft()
    {
        QFETCH(QString, leave);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "K2"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "拒絶理由通知"}, {"発生日", "2020/1/1"}});
        auto w = start();
        // The answer is queued anew on each call, since each closing asks its own question. The
        // other ways of leaving ask nothing and store by themselves.
        auto leaveRecord = [&] {
            if (leave == QStringLiteral("close")) {
                messages.queueAnswer(Messages::Answer::Yes);
                w->close();
            } else {
                w->findChild<QAction *>(leave)->trigger();
            }
        };
        click(*w, "Command7");
        QAbstractItemModel *grid = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("no date"))); // 発生日
        // Closing gives two messages here, the question and then the reason for the refusal. The
        // menu entries give the reason alone, so the last message is the one to look at in both
        // cases.
        leaveRecord();
        // Refused: the record stays, with its change and the reason.
        QCOMPARE(messages.shown().size(), leave == QStringLiteral("close") ? 2 : 1);
        QVERIFY(messages.texts().last().contains(QStringLiteral("発生日")));
        QVERIFY(w->isVisible());
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("K1"));
        QCOMPARE(grid->data(grid->index(0, 1)).toString(), QStringLiteral("no date"));

        // Uses the same model as before. This works because the refused leave kept the record and
        // its grid in place.
        QVERIFY(grid->setData(grid->index(0, 1), QStringLiteral("2020/2/2")));
        QVERIFY(grid->setData(grid->index(0, 3), QStringLiteral("意見書提出"))); // 回答
        // Clears what the refused attempt said, so that the checks at the end see the second
        // attempt alone.
        messages.clear();
        leaveRecord();
        QCOMPARE(TestDatabase::scalar("select 回答 || 発生日 from 中間処理管理").toString(), QStringLiteral("意見書提出2020-02-02"));
        if (leave == QStringLiteral("close")) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("編集中の内容を登録しますか？")});
            QCOMPARE(messages.shown().first().defaultAnswer, Messages::Answer::Yes);
            QVERIFY(!w->isVisible());
        } else {
            QVERIFY(messages.shown().isEmpty());
        }
    }

private:
    // Two applications, the first (K1) with an intermediate entry, shown for editing with the
    // editor of its entry's 回答 open in the grid; null when no editor opened.
    std::unique_ptr<MainApp> editingWithAnOpenReplyEditor()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "K2"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "拒絶理由通知"}});
        auto w = start();
        if (!w)
            return nullptr;
        click(*w, "Command7");
        QTableView *grid = subListGrid(*w, QStringLiteral("DataGrid1"));
        const QModelIndex reply = grid->model()->index(0, 3); // 回答
        // The cell is made current and then opened explicitly, which leaves a live editor in the
        // grid. indexWidget returns this editor, and the tests use it both to type and, later, to
        // see that it is gone. A result that is not a line edit counts as not opened.
        grid->setCurrentIndex(reply);
        grid->edit(reply);
        if (!qobject_cast<QLineEdit *>(grid->indexWidget(reply)))
            return nullptr;
        return w;
    }

private slots:
    // A 回答 typed into a grid cell whose editor is still open (no Enter, no click elsewhere).
    void openCellEditorIsKeptEveryWayTheRecordIsLeft_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("menu navigation") << "mnuNext";
        QTest::newRow("toolbar: all applications") << "mnuRecordAllreset";
        QTest::newRow("window closed, answered Yes") << "close";
    }
    void openCellEditorIsKeptEveryWayTheRecordIsLeft()
    {
        QFETCH(QString, leave);
        auto w = editingWithAnOpenReplyEditor();
        QVERIFY(w);
        QTableView *grid = subListGrid(*w, QStringLiteral("DataGrid1"));
        const QModelIndex reply = grid->model()->index(0, 3); // 回答
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(reply));
        // insert() changes the editor's text without any key event, so nothing has passed it on to
        // the model yet. Leaving the record has to take it from the open editor first, or the
        // reply would be lost.
        editor->insert(QStringLiteral("意見書提出")); // typed, no Enter
        if (leave == QStringLiteral("close")) {
            messages.queueAnswer(Messages::Answer::Yes);
            w->close();
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("編集中の内容を登録しますか？")});
            QVERIFY(!w->isVisible());
        } else {
            w->findChild<QAction *>(leave)->trigger();
            QVERIFY(messages.shown().isEmpty());
        }
        QCOMPARE(TestDatabase::scalar("select 回答 from 中間処理管理").toString(), QStringLiteral("意見書提出"));
        // The editor must be closed as well as read, so that it does not stay open over a record
        // that has been left.
        QVERIFY(!grid->indexWidget(reply));
    }

    // F12 into viewer mode with a grid cell's editor open: the cell's text goes into its row
    // before the grids become read-only, and is stored with the record when the row is left.
    void viewerModeTakesTheOpenCellEditorsText()
    {
        auto w = editingWithAnOpenReplyEditor();
        QVERIFY(w);
        QTableView *grid = subListGrid(*w, QStringLiteral("DataGrid1"));
        const QModelIndex reply = grid->model()->index(0, 3); // 回答
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(reply));
        editor->insert(QStringLiteral("意見書提出"));
        QApplication::setActiveWindow(w.get());
        // The key goes to the cell editor, where a user's focus would be, and must still reach the
        // window's command. The model check further down comes before the move to the next record,
        // so it shows that the text was taken over by the mode change itself and not by the later
        // store.
        QTest::keyClick(editor, Qt::Key_F12);
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】"));
        QVERIFY(!grid->indexWidget(reply));
        QCOMPARE(grid->model()->data(reply).toString(), QStringLiteral("意見書提出"));
        click(*w, "cmdNext");
        QCOMPARE(TestDatabase::scalar("select 回答 from 中間処理管理").toString(), QStringLiteral("意見書提出"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Del on a sub-list's grid takes its current row out while the record is edited, and only
    // then; the deletion is stored with the record.
    void deleteKeyTakesOutASubListRowWhileEditing_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("left"); // what the grid's table holds after the store
        // When the record is locked, the key must do nothing, so both entries remain. In this case
        // the test does not press the store button either.
        QTest::newRow("intermediate, locked") << "DataGrid1" << false << "a,b";
        QTest::newRow("intermediate, editing") << "DataGrid1" << true << "b";
        QTest::newRow("annuities, editing") << "DataGrid2" << true << "2";
    }
    void deleteKeyTakesOutASubListRowWhileEditing()
    {
        QFETCH(QString, grid);
        QFETCH(bool, editing);
        QFETCH(QString, left);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        for (const char *content : {"a", "b"})
            TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", content}});
        for (int year : {1, 2})
            TestDatabase::insert(Schema::annuities, {{"整理番号", "K1"}, {"納付年分", year}});
        auto w = start();
        QVERIFY(w);
        if (editing)
            click(*w, "Command7");
        QTableView *view = subListGrid(*w, grid);
        // The deletion applies to the current row, so the first one is selected: entry a, or the
        // annuity for year 1. What is left is b, or 2.
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Delete);
        if (editing)
            click(*w, "cmdUpdate");
        // Both queries sort their result, so the joined text does not depend on the order in which
        // the database returns the rows.
        const QString table = grid == QStringLiteral("DataGrid1") ? QStringLiteral("select 内容 from 中間処理管理 order by 内容")
                                                                   : QStringLiteral("select 納付年分 from 年金管理 order by 納付年分");
        QCOMPARE(TestDatabase::joined(table), left);
        QVERIFY(messages.shown().isEmpty());
    }

    // A new application into which nothing was typed goes without a question, whatever began it.
    void closingDropsAnUntouchedNewApplication_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::newRow("add") << "cmdAdd";
        QTest::newRow("delete all") << "mnuAlldelete";
    }
    void closingDropsAnUntouchedNewApplication()
    {
        QFETCH(QString, begin);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = start();
        if (begin == QStringLiteral("cmdAdd")) {
            click(*w, "cmdAdd");
        } else {
            // Deleting everything asks twice, like deleting one application, and then leaves the
            // window adding a first one. The two questions are cleared from the record so that
            // closing is judged by itself.
            messages.queueAnswer(Messages::Answer::Yes);
            messages.queueAnswer(Messages::Answer::Yes);
            w->findChild<QAction *>(begin)->trigger();
            messages.clear();
        }
        QVERIFY(MainAppProbe::isAdding(*w));
        // The new application is not in the table, so this is 1 after cmdAdd and 0 after the
        // deletion. Closing must leave either number as it is.
        const int before = TestDatabase::scalar("select count(*) from 出願管理").toInt();
        w->close();
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), before);
    }

    // The customer window refuses to close over a 顧客ID it cannot store: the program stays,
    // the edit with it, and the refusal is said once.
    void aCustomerWindowThatCannotCloseKeepsTheProgramOpen()
    {
        TestDatabase::insert(Schema::customers, {{"顧客ID", 1}, {"会社名", "甲社"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = start();
        click(*w, "Command7");
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("X"));
        w->findChild<QAction *>(QStringLiteral("mnukokyakuinfo"))->trigger();
        auto *customers = w->findChild<QWidget *>(QStringLiteral("MainCus"));
        QVERIFY(customers && customers->isVisible());
        customers->findChild<QPushButton *>(QStringLiteral("Command7"))->click();
        auto *id = customers->findChild<QLineEdit *>(NamedControls::boxName(QStringLiteral("顧客ID")));
        // The window gets two open edits: a customer number that cannot be stored and a typed
        // docket number. The single message shows the order of closing: the customer window is
        // dealt with first, and its refusal stops everything before the question about the
        // application is asked.
        id->setText(QStringLiteral("40000"));
        w->close();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("40000")));
        QVERIFY(w->isVisible());
        QVERIFY(customers->isVisible());
        QCOMPARE(id->text(), QStringLiteral("40000"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("XK1")); // nothing asked, nothing stored
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("K1"));
        QCOMPARE(TestDatabase::scalar("select max(顧客ID) from 顧客管理").toInt(), 1);

        // Mended, it closes with the rest.
        id->setText(QStringLiteral("２"));
        messages.queueAnswer(Messages::Answer::No);
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(TestDatabase::scalar("select max(顧客ID) from 顧客管理").toInt(), 2);
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("K1"));
    }

    // The menus' shortcuts reach their entries from a box, locked or not, and leave its text.
    void menuShortcutsWorkFromTheBoxes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Ctrl+Ins, locked") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Ins, editing") << int(Qt::Key_Insert) << int(Qt::ControlModifier) << true;
        QTest::newRow("Shift+Del, locked") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Shift+Del, editing") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << true;
    }
    void menuShortcutsWorkFromTheBoxes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, editing);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "K2"}});
        auto w = start();
        QString error;
        // One narrowing gives level 1. From there a step back and a full reset both end at level
        // 0, so the same checks serve both shortcuts.
        QVERIFY2(MainAppProbe::selection(*w).narrow(QStringLiteral("出願ID = 2"), QStringLiteral("出願ID] 2"), &error), qPrintable(error));
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 1);
        if (editing)
            click(*w, "Command7");
        QLineEdit *docket = box(*w, "整理番号");
        QVERIFY(WindowInput::focus(docket));
        // With the text selected, a key handled by the box would leave traces, because Qt line
        // edits know Shift+Del as cut and Ctrl+Ins as copy on common desktops. A cut would empty
        // the docket number, and the list K1,K2 read from the database below would no longer be
        // complete.
        docket->selectAll();
        QTest::keyClick(docket, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
        QCOMPARE(label(*w, "Label3"), QStringLiteral("2"));
        QCOMPARE(TestDatabase::scalar("select group_concat(整理番号, ',') from 出願管理").toString(), QStringLiteral("K1,K2"));
        QVERIFY(messages.shown().isEmpty());
    }

    // After a first start whose save dialog was cancelled the program runs on the template: a
    // store says so in Japanese and offers the working database.
    void storingIntoTheTemplateOffersAWorkingDatabase_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("declined") << false;
        QTest::newRow("created") << true;
    }
    void storingIntoTheTemplateOffersAWorkingDatabase()
    {
        QFETCH(bool, create);
        const AppFolder folder(db->folder());
        auto w = startOn(folder.templateDatabase()); // nothing queued: the save dialog is cancelled
        QVERIFY(w);
        QCOMPARE(MainAppProbe::databasePath(*w), folder.templateDatabase());
        // The start on the template may already have said something. The first message checked
        // below has to be the one caused by the store.
        messages.clear();
        click(*w, "cmdAdd");
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("NEW"));
        const QString created = db->folder() + QStringLiteral("/作業用.mdb");
        if (create)
            pickers.queuePath(created);
        // The question's own text warns that the entry is discarded when a new database is made.
        // This is why the two answers end differently: after Yes the box is empty in the new
        // database, after No it still holds NEW and the template stays in use.
        messages.queueAnswer(create ? Messages::Answer::Yes : Messages::Answer::No);
        click(*w, "cmdUpdate");
        QVERIFY(!messages.shown().isEmpty());
        QCOMPARE(messages.shown().first().text,
                 QStringLiteral("使用中のデータベースはひな形のため、出願を登録できません。\n"
                                "作業用のデータベースを新しく作成しますか？（入力中の内容は破棄されます）"));
        QCOMPARE(messages.shown().first().defaultAnswer, Messages::Answer::Yes);
        // A run of four or more Latin letters would be a word from an English driver or system
        // message. The user is to see Japanese only, while shorter pieces such as a file extension
        // are let through.
        for (const QString &text : messages.texts())
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))), qPrintable(text));
        {
            // Reads the template file over a connection of its own, since the window may be
            // working on another database by now. The braces end the connection before the
            // remaining checks.
            SideConnection templateFile(folder.templateDatabase());
            QCOMPARE(templateFile.scalar(QStringLiteral("select count(*) from 出願管理")).toInt(), 0);
        }
        QVERIFY(MainAppProbe::isAdding(*w));
        if (create) {
            QCOMPARE(MainAppProbe::databasePath(*w), created);
            QVERIFY(box(*w, "整理番号")->text().isEmpty()); // the new database's first application
        } else {
            QCOMPARE(MainAppProbe::databasePath(*w), folder.templateDatabase());
            QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("NEW"));
        }
    }

    void addingClosesEveryWayOffTheNewRow()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}});
        auto w = start();
        click(*w, "cmdAdd");
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("NEW"));
        for (const char *name : {"mnuFirst", "mnuPrevious", "mnuNext", "mnuLast"}) {
            QAction *move = w->findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(!move->isEnabled(), name);
            move->trigger(); // a shortcut that slips through changes nothing either
        }
        // Command7 begins editing an existing record, so it is closed along with the moves while
        // the new row is unstored. Cancelling opens the way again, as the last line shows for
        // mnuNext.
        for (const char *name : {"cmdFirst", "cmdNext", "Command7"})
            QVERIFY2(!w->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(MainAppProbe::isAdding(*w));
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 2);
        click(*w, "cmdCancel");
        QCOMPARE(TestDatabase::scalar("select count(*) from 出願管理").toInt(), 2);
        QCOMPARE(label(*w, "Label8"), QStringLiteral("2"));
        QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuNext"))->isEnabled());
    }

    void closingWithChangesAsksUnlessTheSystemShutsDown_data()
    {
        QTest::addColumn<bool>("shutdown");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QString>("filing");
        QTest::addColumn<QString>("stored"); // 整理番号 in the database afterwards
        QTest::addColumn<bool>("closed");
        // X is typed in front of A-1, so XA-1 in the database means stored and A-1 means
        // discarded. The date 2020/13/2 is the value that makes a store fail. Answered with Yes it
        // keeps the window open for correction, whereas at shutdown the window closes anyway and
        // the change is given up.
        QTest::newRow("Yes stores") << false << int(Messages::Answer::Yes) << "2020/1/2" << "XA-1" << true;
        QTest::newRow("No discards") << false << int(Messages::Answer::No) << "2020/1/2" << "A-1" << true;
        QTest::newRow("Yes with a bad date stays open") << false << int(Messages::Answer::Yes) << "2020/13/2" << "A-1" << false;
        QTest::newRow("shutdown stores what passes") << true << -1 << "2020/1/2" << "XA-1" << true;
        QTest::newRow("shutdown discards what fails") << true << -1 << "2020/13/2" << "A-1" << true;
    }
    void closingWithChangesAsksUnlessTheSystemShutsDown()
    {
        QFETCH(bool, shutdown);
        QFETCH(int, answer);
        QFETCH(QString, filing);
        QFETCH(QString, stored);
        QFETCH(bool, closed);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A-1"}});
        auto w = start();
        click(*w, "Command7");
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("X"));
        box(*w, "出願日")->setText(filing);
        // An answer is queued only where a question is expected. In the shutdown rows the list of
        // messages has to stay empty.
        if (answer >= 0)
            messages.queueAnswer(Messages::Answer(answer));
        // Both branches of the conditional need the same type, so the bool returned by close() is
        // cast away.
        shutdown ? w->closeForShutdown() : void(w->close());
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), stored);
        QCOMPARE(w->isVisible(), !closed);
        if (answer < 0)
            QVERIFY(messages.shown().isEmpty());
        else
            QCOMPARE(messages.texts().first(), QStringLiteral("編集中の内容を登録しますか？"));
        QCOMPARE(QFile::exists(AppFolder(db->folder()).settingsFile()), true);
    }

    void closingWithoutChangesAsksNothing()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto w = start();
        // Being in edit mode is not a change. The question depends on something having been
        // altered, which is why closing right after Command7 goes through without one.
        click(*w, "Command7");
        w->close();
        QVERIFY(!w->isVisible());
        QVERIFY(messages.shown().isEmpty());
    }

    void keyColumnsOfTheGridsAreReadOnly()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "K1"}, {"内容", "a"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "K1"}, {"納付年分", 1}});
        auto w = start();
        click(*w, "Command7");
        QAbstractItemModel *annuities = subListGrid(*w, QStringLiteral("DataGrid2"))->model();
        QAbstractItemModel *entries = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        // The number given by the database is read beforehand, so the final check does not assume
        // a particular value.
        const int id = TestDatabase::scalar("select ID from 年金管理").toInt();
        // A refused setData and a missing editable flag are checked separately: the first guards
        // against changes made by code, the second keeps the view from opening an editor.
        QVERIFY(!annuities->setData(annuities->index(0, 0), 999)); // ID
        QVERIFY(!(annuities->flags(annuities->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!annuities->setData(annuities->index(0, 5), QStringLiteral("OTHER"))); // 整理番号
        QVERIFY(!entries->setData(entries->index(0, 5), QStringLiteral("OTHER")));
        QVERIFY(annuities->setData(annuities->index(0, 1), 2)); // 納付年分 stays editable
        click(*w, "cmdUpdate");
        // The columns are joined into one text, the number followed by K12, which is docket K1 and
        // year 2 and not a docket K12. It shows in one comparison that the keys stayed and the
        // year changed.
        QCOMPARE(TestDatabase::scalar("select ID || 整理番号 || 納付年分 from 年金管理").toString(), QString::number(id) + QStringLiteral("K12"));
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 中間処理管理").toString(), QStringLiteral("K1"));
    }

    void anEmptySelectionCannotBeEdited()
    {
        auto w = start();
        QCOMPARE(label(*w, "Label3"), QStringLiteral("0"));
        // Pressing the button has no effect, because there is no application to edit. Adding one
        // is the way out and stays enabled.
        click(*w, "Command7");
        QVERIFY(box(*w, "整理番号")->isReadOnly());
        for (const char *name : {"Command7", "Command1", "Command6", "cmdDelete", "cmdNext"})
            QVERIFY2(!w->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdAdd"))->isEnabled());
        QCOMPARE(TestDatabase::scalar("select count(*) from 中間処理管理").toInt(), 0);
    }

    void examinationDeadlineAndItsRefusals()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"四法", "特許願"}});
        auto w = start();
        QPushButton *compute = w->findChild<QPushButton *>(QStringLiteral("Command4"));
        QVERIFY(!compute->isEnabled());
        click(*w, "Command7");
        QVERIFY(compute->isEnabled());
        compute->click();
        QCOMPARE(messages.shown().size(), 1); // no filing date: nothing to compute from
        QVERIFY(box(*w, "審査請求期限日")->text().isEmpty());
        // Three years after 29 February 2004 there is no 29 February, so the deadline falls on the
        // last day of the month, 2007/2/28.
        box(*w, "出願日")->setText(QStringLiteral("2004/2/29"));
        compute->click();
        QCOMPARE(box(*w, "審査請求期限日")->text(), QStringLiteral("2007/2/28"));
        QCOMPARE(label(*w, "lblExaminationRule"), QStringLiteral("計算の根拠: 出願日から3年"));

        // A divisional counts from its original (優先日), and a closed last day moves on.
        box(*w, "分類")->setText(QStringLiteral("分割"));
        box(*w, "出願日")->setText(QStringLiteral("2025/4/3"));
        compute->click();
        QCOMPARE(messages.shown().size(), 2); // no original filing date: no guess from the own date
        QVERIFY(messages.shown().last().text.contains(QStringLiteral("原出願の出願日")));
        QCOMPARE(box(*w, "審査請求期限日")->text(), QStringLiteral("2007/2/28"));
        // Three years from the original's 2019/1/10 ended in January 2022, before the divisional
        // was even filed, so the 30 days from its own date count instead. 2025/4/3 plus 30 days is
        // 2025/5/3; the office is closed through 5/6, which moves the deadline to 5/7.
        box(*w, "優先日")->setText(QStringLiteral("2019/1/10"));
        compute->click();
        QCOMPARE(box(*w, "審査請求期限日")->text(), QStringLiteral("2025/5/7"));
        QCOMPARE(label(*w, "lblExaminationRule"),
                 QStringLiteral("計算の根拠: 分割・変更の日（出願日）から30日。5/3〜5/6は閉庁日のため 5/7(水)"));
        // Now the three years from the original end later than the 30 days do: 2026/1/10 against
        // 2025/5/3, and the later date wins. Closed days from 1/10 to 1/12 move it to 1/13.
        box(*w, "優先日")->setText(QStringLiteral("2023/1/10"));
        compute->click();
        QCOMPARE(box(*w, "審査請求期限日")->text(), QStringLiteral("2026/1/13"));
        QCOMPARE(label(*w, "lblExaminationRule"), QStringLiteral("計算の根拠: 原出願の出願日から3年。1/10〜1/12は閉庁日のため 1/13(火)"));
        // Changing the law takes effect at once, without a store: the button for the examination
        // deadline disappears, and the caption of the inventor row changes its wording for a
        // design.
        box(*w, "四法")->setText(QStringLiteral("意匠登録願"));
        QVERIFY(!compute->isVisible());
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblFieldLabel(8)"))->text(), QStringLiteral("意匠の創作をした者"));
    }

    // The captions of the law's rows share one width, at least the law's, that shows each
    // caption whole under the font in use, so that the boxes beside them start together.
    void theLawsCaptionsShowWholeAndTheirBoxesStartTogether_data()
    {
        QTest::addColumn<QString>("law");
        QTest::addColumn<int>("pixelSize"); // of the program's font; 0: as it comes
        for (const char *law : {"特許願", "実用新案登録願", "意匠登録願", "商標登録願"}) {
            QTest::newRow(law) << QString::fromUtf8(law) << 0;
            QTest::newRow(qPrintable(QString::fromUtf8(law) + QStringLiteral(", large font"))) << QString::fromUtf8(law) << 24;
        }
    }
    void theLawsCaptionsShowWholeAndTheirBoxesStartTogether()
    {
        QFETCH(QString, law);
        QFETCH(int, pixelSize);
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"四法", law}});
        const QFont programFont = QApplication::font();
        // The font belongs to the whole application and would leak into later tests. The guard
        // puts it back on each way out, including the early return of a failed QVERIFY.
        const auto restoreFont = qScopeGuard([&] { QApplication::setFont(programFont); });
        if (pixelSize > 0) {
            QFont large = programFont;
            large.setPixelSize(pixelSize);
            QApplication::setFont(large);
        }
        auto w = start();
        QVERIFY(w);
        // Visibility and geometry are read below, so the window has to be on screen with its
        // layout done first.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const LawLayout layout = LawLayout::forKind(lawKindOf(law));
        const QStringList columns{QStringLiteral("特許出願人"), QStringLiteral("発明者"), QStringLiteral("発明の名称")};
        QList<int> widths;
        QList<int> boxStarts;
        for (int i = 0; i < columns.size(); ++i) {
            // The captions are numbered 7, 8 and 9 in the order of the columns listed above, so
            // the list must keep this order for a caption to meet its own box.
            auto *caption = w->findChild<QLabel *>(QStringLiteral("lblFieldLabel(%1)").arg(7 + i));
            auto *beside = w->findChild<QWidget *>(NamedControls::boxName(columns[i]));
            QVERIFY(caption && beside);
            // A trademark's inventor and title rows are covered.
            if (!caption->isVisible())
                continue;
            // The size hint is the room the text needs in the current font. At 24 pixels it can
            // exceed the width set for the law, and then the caption has to grow beyond that.
            QVERIFY2(caption->width() >= caption->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(caption->text()).arg(caption->width()).arg(caption->sizeHint().width())));
            QVERIFY2(caption->width() >= twips(layout.captionWidthTwips),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(caption->text()).arg(caption->width()).arg(twips(layout.captionWidthTwips))));
            widths.append(caption->width());
            // Start positions are taken in the window's coordinates, because x() is relative to
            // the parent and would not be comparable between boxes with different parents.
            boxStarts.append(beside->mapTo(w.get(), QPoint()).x());
        }
        // Comes before the two comparisons that use first(), since it rules out empty lists. A law
        // that covers the inventor and title rows leaves one caption to measure, the others three.
        // In the lines after it, the first value occurring as often as the list is long means that
        // all values are equal.
        QCOMPARE(widths.size(), layout.coverInventorAndTitle ? 1 : 3);
        QCOMPARE(widths.count(widths.first()), widths.size());
        QCOMPARE(boxStarts.count(boxStarts.first()), boxStarts.size());
    }

    void subListButtonsNeedADocketNumberAndPrintNeedsAPrinter()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        // Both the application and this row lack a docket number. They must not be joined through
        // that, so the grid stays empty and the labels report no entries.
        TestDatabase::insert(Schema::intermediate, {{"整理番号", ""}, {"内容", "stray row without a docket"}});
        auto w = start();
        QCOMPARE(subListGrid(*w, QStringLiteral("DataGrid1"))->model()->rowCount(), 0);
        QCOMPARE(label(*w, "Label16"), QStringLiteral("中間処理はありません"));
        QCOMPARE(label(*w, "Label17"), QStringLiteral("未納付です。"));
        click(*w, "Command1");
        click(*w, "Command6");
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("中間処理内容は整理番号により、出願内容と関連付けられます。"));
        QCOMPARE(messages.shown().at(1).title, QStringLiteral("この出願の整理番号を入力してください"));
        if (QPrinterInfo::defaultPrinter().isNull()) {
            w->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
            QCOMPARE(messages.shown().size(), 3);
            QCOMPARE(messages.shown().at(2).icon, Messages::Icon::Warning);
        }
    }
    // Another desk stores while this one edits: nothing is stored, the boxes keep what was
    // typed, the message gives the other desk's value beside it, and the next 登録 stores it.
    void storeAfterAnotherDeskChangedTheRecordKeepsTypedAndStoresItNext()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = start();
        click(*w, "Command7");
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("X"));
        SecondDesk other(db->databasePath());
        QVERIFY(other.isOpen());
        // The statement goes past the program's own store, so it raises rowversion itself along
        // with the values.
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name()))
                    .exec(QStringLiteral("UPDATE 出願管理 SET 整理番号 = 'THEIRS', 備考 = 'THEIR NOTE', rowversion = rowversion + 1")));

        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        const Messages::Message &message = messages.shown().first();
        QCOMPARE(message.icon, Messages::Icon::Warning);
        QVERIFY2(message.text.contains(QStringLiteral("出願の整理番号: 他の端末「THEIRS」、入力「XK1」")), qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("入力した内容は画面にそのまま残しています")));
        QVERIFY(!message.text.contains(QStringLiteral("変更されています。最新の内容を表示します")));
        // The details hold just what was typed here, in a form that can be copied, and not the
        // other desk's values.
        QCOMPARE(message.details, QStringLiteral("出願:\n  整理番号: XK1"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("XK1"));
        // The remark was not touched at this desk, so the refused store already brings in the
        // other desk's text, while the docket number keeps the typed one. The second store then
        // overwrites the docket number alone and leaves THEIR NOTE in place.
        QCOMPARE(RecordBinder::textOf(w->findChild<QWidget *>(QStringLiteral("txt備考"))), QStringLiteral("THEIR NOTE"));
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("THEIRS"));

        // Stored again now, the typed value goes over what the other desk stored.
        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(TestDatabase::scalar("select 整理番号 from 出願管理").toString(), QStringLiteral("XK1"));
        QCOMPARE(TestDatabase::scalar("select 備考 from 出願管理").toString(), QStringLiteral("THEIR NOTE"));
    }

    // An application that another desk deleted after the selection was opened, found when its
    // page is first read: the list and the record say so, the counts leave it out, and it offers
    // no editing (a row being edited is left for browsing, with the reason).
    void anApplicationDeletedByAnotherDeskIsShownAsDeleted()
    {
        for (int id = 1; id <= 300; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("K%1").arg(id)}});
        auto w = start();
        QVERIFY(w);
        QCOMPARE(label(*w, "Label3"), QStringLiteral("300"));
        SecondDesk other(db->databasePath());
        QVERIFY(other.isOpen());
        // Deleted before the window has read the part of the list that holds application 290. With
        // 300 applications the end of the list lies beyond what was read at the start.
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name())).exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID = 290")));

        click(*w, "cmdLast"); // reads the page that holds 290
        QCOMPARE(label(*w, "Label3"), QStringLiteral("299"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("299"));
        QTableView *table = MainAppProbe::listWindow(*w).findChild<QTableView *>(QStringLiteral("DataGrid1"));
        const QString deleted = QStringLiteral("（他の端末で削除されました）");
        // The deleted application keeps its place in the list, so the rows after it do not shift:
        // row 289, counted from 0, carries the notice, and row 288 is still application 289. The
        // counts drop to 299 all the same.
        QCOMPARE(table->model()->index(289, 0).data().toString(), deleted);
        QCOMPARE(table->model()->index(288, 0).data().toString(), QStringLiteral("289"));

        click(*w, "Command7");
        QVERIFY(!box(*w, "整理番号")->isReadOnly());
        for (int step = 0; step < 10; ++step) // from 300 onto 290, with the menu that works while editing
            w->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
        QCOMPARE(MainAppProbe::selection(*w).rows()->position(), 289);
        QCOMPARE(label(*w, "Label2"), deleted);
        QVERIFY(box(*w, "整理番号")->isReadOnly());
        QVERIFY(box(*w, "整理番号")->text().isEmpty());
        for (const char *offered : {"cmdDelete", "Command7", "cmdUpdate", "cmdCancel"})
            QVERIFY2(!w->findChild<QPushButton *>(QString::fromLatin1(offered))->isEnabled(), offered);
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdPrevious"))->isEnabled());
        // Jumping to the end gave no message, although the deletion was found there. The one
        // message comes from arriving on the deleted row while editing, since that takes the edit
        // mode away.
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("他の端末で削除")));

        // Moving on shows the next application as usual.
        click(*w, "cmdNext");
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("K291"));
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdDelete"))->isEnabled());
        QCOMPARE(label(*w, "Label2"), QString());
    }

    // A sub-list keeps its pending changes when another desk changed one of its rows: the
    // message says how to see the latest rows, and 取消 reads them again.
    void subListChangedByAnotherDeskIsReloadedByCancel()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = typingOverTheEntry();
        QVERIFY(w);
        QAbstractItemModel *grid = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        SecondDesk other(db->databasePath());
        QVERIFY(other.isOpen());
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name()))
                    .exec(QStringLiteral("UPDATE 中間処理管理 SET 内容 = 'theirs', rowversion = rowversion + 1")));

        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("「取消」")));
        QCOMPARE(messages.shown().first().details, QStringLiteral("中間処理（変更）:\n  内容: mine"));
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("mine"));

        click(*w, "cmdCancel");
        // The model is fetched again from the grid, so the check holds whether or not the reload
        // put a new one in place.
        QCOMPARE(subListGrid(*w, QStringLiteral("DataGrid1"))->model()->index(0, 0).data().toString(), QStringLiteral("theirs"));
        QCOMPARE(TestDatabase::scalar("select 内容 from 中間処理管理").toString(), QStringLiteral("theirs"));
    }

    // Another desk deletes applications and adds one: the next move shows the counts as they
    // are, the deleted application of the selection left out of 該当.
    void countsFollowOtherDesksAtTheNextMove()
    {
        for (int id : {1, 2, 3})
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("K%1").arg(id)}});
        auto w = start();
        QCOMPARE(label(*w, "Label3"), QStringLiteral("3"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("3"));
        SecondDesk other(db->databasePath());
        QVERIFY(other.isOpen());
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name())).exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID IN (2, 3)")));

        // Applications 2 and 3 are gone although this window has not been told. The move itself
        // has to find out, and both counts fall from 3 to 1.
        click(*w, "cmdNext");
        QCOMPARE(label(*w, "Label3"), QStringLiteral("1"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("1"));

        // The added application 4 raises the total to 2 but not the selection's count, because the
        // selection was opened before it existed.
        TestDatabase::insertInto(QSqlDatabase::database(other.name()), Schema::applications, {{"出願ID", 4}});
        click(*w, "cmdFirst");
        QCOMPARE(label(*w, "Label3"), QStringLiteral("1"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("2"));
    }

    // The application being edited was deleted by another desk: nothing is stored, not the
    // sub-list change either, the message says so, and editing ends on the next application.
    void storeForAnApplicationDeletedElsewhereStoresNothingAndEndsEditing()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "K2"}});
        auto w = typingOverTheEntry();
        QVERIFY(w);
        SecondDesk other(db->databasePath());
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name())).exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID = 1")));

        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.texts().first().contains(QStringLiteral("この出願は他の端末で削除されています。何も登録していません。")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(messages.shown().first().details, QStringLiteral("中間処理（変更）:\n  内容: mine"));
        // The application's row is gone, but its intermediate entry is still there and could have
        // been written. It stays at old because the store is given up as a whole; the typed text
        // survives in the message's details.
        QCOMPARE(TestDatabase::scalar("select 内容 from 中間処理管理").toString(), QStringLiteral("old"));
        QCOMPARE(box(*w, "整理番号")->text(), QStringLiteral("K2"));
        QVERIFY(box(*w, "整理番号")->isReadOnly());
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdUpdate"))->isEnabled());
        QCOMPARE(label(*w, "Label8"), QStringLiteral("1"));
    }

    // Another desk stored the number this desk showed for its new application: the database
    // gives the next one, and the desk is told.
    void aNewApplicationWhoseNumberWasTakenIsToldItsNumber()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = start();
        click(*w, "cmdAdd");
        QCOMPARE(box(*w, "出願ID")->text(), QStringLiteral("2"));
        QTest::keyClicks(box(*w, "整理番号"), QStringLiteral("MINE"));
        SecondDesk other(db->databasePath());
        // Takes number 2 between the moment this desk showed it and the moment it stores. The
        // number on screen is therefore a proposal, and the final one is settled by the store.
        TestDatabase::insertInto(QSqlDatabase::database(other.name()), Schema::applications, {{"出願ID", 2}, {"整理番号", "THEIRS"}});

        click(*w, "cmdUpdate");
        QCOMPARE(messages.shown().size(), 1);
        // An information icon and not a warning, because the application was stored; only its
        // number differs from the one shown.
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Information);
        QCOMPARE(messages.texts().first(), QStringLiteral("出願ID 2 は他の端末が先に登録したため、この出願は出願ID 3 で登録しました。"));
        QCOMPARE(box(*w, "出願ID")->text(), QStringLiteral("3"));
        QCOMPARE(TestDatabase::joined("select 出願ID || ':' || 整理番号 from 出願管理 order by 出願ID"), QStringLiteral("1:K1,2:THEIRS,3:MINE"));
    }

    // 中間処理の追加 stores the grid's changes first: when another desk changed the same row,
    // nothing is stored, the grid keeps what was typed, and the next press stores it and opens.
    void entryDialogAfterAnotherDeskChangedTheGridKeepsTypedAndOpensNext()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "K1"}});
        auto w = typingOverTheEntry();
        QVERIFY(w);
        QAbstractItemModel *grid = subListGrid(*w, QStringLiteral("DataGrid1"))->model();
        SecondDesk other(db->databasePath());
        QVERIFY(QSqlQuery(QSqlDatabase::database(other.name()))
                    .exec(QStringLiteral("UPDATE 中間処理管理 SET 内容 = 'theirs', rowversion = rowversion + 1")));

        click(*w, "Command1");
        QCOMPARE(messages.shown().size(), 1);
        // The row is named by its current 内容 in the database, so theirs appears twice: once to say
        // which row is meant and once as the other desk's value.
        QVERIFY2(messages.texts().first().contains(QStringLiteral("中間処理の行「theirs」の内容: 他の端末「theirs」、入力「mine」")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(TestDatabase::scalar("select 内容 from 中間処理管理").toString(), QStringLiteral("theirs"));
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("mine"));

        // On the second press the dialog does open, and being modal it would hold click() up, so
        // its closing is arranged first. The message count staying at 1 shows that the typed value
        // was stored without another complaint.
        DialogActs dialogs(DialogActs::closeEach(1));
        click(*w, "Command1");
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(TestDatabase::scalar("select 内容 from 中間処理管理").toString(), QStringLiteral("mine"));
    }
};

// Supplies main() with the application object that widgets need and runs the slots of the class.
// The moc output is included after it because the Q_OBJECT class is defined in a .cpp file, and
// the included name has to follow the name of this source file.
QTEST_MAIN(TestMainApp)
#include "window_tst_MainApp.moc"
