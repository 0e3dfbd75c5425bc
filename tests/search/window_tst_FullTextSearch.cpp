/*
 * Drives the full-text search dialog and the document preview from a running main window and
 * checks the messages, the keyword history file and the selection they leave behind. init() builds
 * the data before a test opens the window: three small HTML documents, one application without a
 * document, and a history file. search() opens the modal dialog through the menu and runs the
 * test's function inside it, where startSearch() submits a keyword; the test reads the results
 * after the dialog has closed. The preview tests switch one window between its rendered and its
 * text view and depend on the main window's current application.
 */
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"

#include "common/Twips.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "importing/ShiftJisDocument.h"
#include "records/Selection.h"
#include "search/KeywordHistory.h"
#include "search/gui/Dialogfind.h"
#include "search/gui/frmMeipre.h"
#include "search/gui/SpecificationPreview.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

// The full-text search dialog and the preview window, driven from the main window.
class TestFullTextSearchWindows : public QObject, MainWindowFixture
{
    Q_OBJECT

    QString m_documents;

    // The lookup goes through the whole widget tree and matches object name and type together, so
    // asking for a QLabel under the name of a QLineEdit gives null.
    template<typename T> static T *child(QWidget &w, const QString &name) { return w.findChild<T *>(name); }
    static QPushButton *button(QWidget &w, const char *name) { return child<QPushButton>(w, QString::fromLatin1(name)); }
    static QString text(QWidget &w, const char *name) { return child<QLabel>(w, QString::fromUtf8(name))->text(); }
    static QString docket(MainApp &w) { return child<QLineEdit>(w, QStringLiteral("txt整理番号"))->text(); }
    QString historyPath() const { return AppFolder(db->folder()).keywordHistory(); }

    // Reads the file from disk rather than the dialog's list, so a test sees what was really
    // written. A read error is logged and does not fail the test by itself; the caller's
    // comparison decides.
    static QStringList history(const QString &path)
    {
        QStringList entries;
        QString error;
        if (!KeywordHistory::read(path, &entries, &error))
            qWarning() << error;
        return entries;
    }

    // Acts in the search dialog once it is open; the menu entry returns when it has closed.
    // False when no dialog opened.
    static bool search(MainApp &w, const std::function<void(Dialogfind &)> &act)
    {
        // Set from inside the dialog's event loop, and so the one sign for the caller that the
        // function it passed was run.
        bool opened = false;
        // Gone with this call when no dialog took it.
        QTimer open;
        open.setSingleShot(true);
        // The timer has to be armed before the menu entry is triggered: trigger() does not return
        // while the modal dialog is open, so the zero timeout fires inside the dialog's own event
        // loop.
        QObject::connect(&open, &QTimer::timeout, &w, [&] {
            // Another modal window, or none, fails the cast; act is then skipped and search()
            // reports false.
            if (auto *dialog = qobject_cast<Dialogfind *>(QApplication::activeModalWidget())) {
                opened = true;
                act(*dialog);
            }
        });
        open.start(0);
        // Blocks until the dialog closes. The function passed in must therefore close it or start
        // a search that ends by closing it, or the test hangs here.
        w.findChild<QAction *>(QStringLiteral("mnuDatafind_htm"))->trigger();
        return opened;
    }

    // Returns with the walk still under way. The same button interrupts while a walk runs, so a
    // second call during a search would stop it instead of starting another.
    static void startSearch(Dialogfind &dialog, const QString &keyword)
    {
        child<QComboBox>(dialog, QStringLiteral("Combo1"))->setEditText(keyword);
        button(dialog, "OKButton")->click();
    }

    // Null while no preview exists. The tests use that to check that a closed preview is really
    // gone, so a cached pointer would not do.
    frmMeipre *preview(MainApp &w) { return w.findChild<frmMeipre *>(); }

    // Writes one HTML document, a <BR> after each body line, and registers an application that
    // links to it; id 3 becomes docket number P-3. A failed QVERIFY leaves just this helper, so
    // the row is then not inserted.
    void document(int id, const QString &fileName, const QStringList &body)
    {
        QStringList lines = {QStringLiteral("<HTML><BODY>")};
        for (const QString &line : body)
            lines.append(line + QStringLiteral("<BR>"));
        lines.append(QStringLiteral("</BODY></HTML>"));
        const QString path = ShiftJisDocument::write(m_documents, fileName, lines);
        QVERIFY(!path.isEmpty());
        TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)}, {"リンク先", path}});
    }

private slots:
    // The keyword 半導体 is placed with care: twice in P-1, once in P-3 and not at all in P-2. The
    // hit counts and the positions expected by the tests rest on this.
    void init()
    {
        QVERIFY(reset());
        m_documents = db->folder() + QStringLiteral("/出願書類");
        QVERIFY(QDir().mkpath(m_documents));
        // Has the 40 by 30 size that the IMG tag of P-1 states, and lies in the same folder so
        // that the relative source can be resolved.
        QImage drawing(40, 30, QImage::Format_RGB32);
        drawing.fill(Qt::darkBlue);
        QVERIFY(drawing.save(m_documents + QStringLiteral("/図1.png")));
        document(1, QStringLiteral("P-1.htm"),
                 {QStringLiteral("【書類名】　特許願"), QStringLiteral("【整理番号】　P-1"),
                  QStringLiteral("【０００１】　本発明は半導体装置に関する。"), QStringLiteral("前記の半導体を洗浄する。"),
                  QStringLiteral("<IMG SRC=\"図1.png\" WIDTH=\"40\" HEIGHT=\"30\">")});
        document(2, QStringLiteral("P-2.htm"), {QStringLiteral("【書類名】　意匠登録願"), QStringLiteral("【意匠に係る物品】　椅子")});
        document(3, QStringLiteral("P-3.htm"), {QStringLiteral("半導体で始まる明細書")});
        // Has no linked document. It can never be a hit, yet it belongs to the selection and
        // counts in the progress range of 4.
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"整理番号", "P-4"}});
        QString error;
        // The leading empty entry is deliberate: the search dialog leaves it out, the preview
        // offers it, and its presence in the file shows whether the file has been rewritten.
        QVERIFY2(KeywordHistory::write(historyPath(), {QString(), QStringLiteral("既存")}, &error), qPrintable(error));
    }
    void cleanup() { db.reset(); }

    // Opens the dialog three times in a row: a search with hits, a cancelled dialog, and a search
    // without hits. The later parts build on the step and the history that the first one leaves.
    void hitsBecomeTheNextStep()
    {
        auto w = start();
        QVERIFY(w);
        // Filled while the dialog is open and compared after it has closed, because the combo box
        // belongs to the dialog.
        QStringList offered;
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            auto *keywords = child<QComboBox>(dialog, QStringLiteral("Combo1"));
            for (int i = 0; i < keywords->count(); ++i)
                offered.append(keywords->itemText(i));
            QCOMPARE(keywords->currentText(), QString());
            startSearch(dialog, QStringLiteral("半導体"));
        }));
        QCOMPARE(offered, QStringList{QStringLiteral("既存")}); // the empty entry is not offered
        QCOMPARE(messages.shown().size(), 1);
        // Documents are counted, not occurrences: P-1 holds the word twice and P-3 once, which
        // makes 2.
        QCOMPARE(messages.shown().first().text, QStringLiteral("キーワード '半導体' を含む明細書は2件ありました"));
        QCOMPARE(messages.shown().first().title, QStringLiteral("検索結果"));
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Information);
        // The file began as an empty entry and 既存. Searching writes back the dialog's list, so the
        // empty entry is gone and the new keyword stands at the end.
        QCOMPARE(history(historyPath()), (QStringList{QStringLiteral("既存"), QStringLiteral("半導体")}));

        QCOMPARE(MainAppProbe::selection(*w).history().level(), 1);
        // The trailing space belongs to the condition text; it shows again when a second step is
        // joined to this one.
        QCOMPARE(child<QTextEdit>(*w, QStringLiteral("TempSQL"))->toPlainText(), QStringLiteral("[明細書検索] '半導体' "));
        QCOMPARE(text(*w, "Label3"), QStringLiteral("2"));
        QCOMPARE(docket(*w), QStringLiteral("P-1"));
        QCOMPARE(MainAppProbe::listWindow(*w).template findChild<QAbstractItemView *>(QStringLiteral("DataGrid1"))->model()->rowCount(), 2);

        // The keyword is offered again; the cancel button forgets it.
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            QCOMPARE(child<QComboBox>(dialog, QStringLiteral("Combo1"))->currentText(), QStringLiteral("半導体"));
            button(dialog, "CancelButton")->click();
        }));
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            // An empty box here proves that the cancelled dialog before it dropped the last
            // keyword, although the keyword remains in the history file.
            QCOMPARE(child<QComboBox>(dialog, QStringLiteral("Combo1"))->currentText(), QString());
            // リストクリア deletes the file; the dialog's list is written back by OK.
            button(dialog, "Command1")->click();
            QVERIFY(!QFile::exists(historyPath()));
            startSearch(dialog, QStringLiteral("椅子"));
        }));
        // Clearing removed the file but not the entries held by the open dialog, so OK brings the
        // two older keywords back along with the new one.
        QCOMPARE(history(historyPath()), (QStringList{QStringLiteral("既存"), QStringLiteral("半導体"), QStringLiteral("椅子")}));
        // Nothing of the step is found: the level stays.
        QCOMPARE(messages.texts().last(), QStringLiteral("キーワード '椅子' を含む明細書はありませんでした。"));
        // 椅子 does stand in P-2, but the step in effect holds just applications 1 and 3, so the
        // search within it has no hit and warns.
        QCOMPARE(messages.shown().last().icon, Messages::Icon::Warning);
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 1);
    }

    // A search without hits is not neutral for the main window: it adds no step, but the record
    // shown goes back to the first one.
    void nothingFoundShowsTheFirstApplication()
    {
        auto w = start();
        QVERIFY(w);
        // Moves away from P-1 first; otherwise the return to P-1 at the end would prove nothing.
        button(*w, "cmdNext")->click();
        QCOMPARE(docket(*w), QStringLiteral("P-2"));
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("量子")); }));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("キーワード '量子' を含む明細書はありませんでした。")});
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
        QCOMPARE(text(*w, "Label3"), QStringLiteral("4"));
        QCOMPARE(docket(*w), QStringLiteral("P-1"));
    }

    void interruptionLeavesEverything_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("中断(&S)") << false;
        QTest::newRow("the close box") << true;
    }

    // Interrupting must leave no step, no message and the full selection, whether it comes from
    // the button or the close box. The keyword stays in the history all the same.
    void interruptionLeavesEverything()
    {
        QFETCH(bool, closeBox);
        auto w = start();
        QVERIFY(w);
        // Turns the order around beforehand, so that finding 1, 2, 3, 4 afterwards shows that the
        // interrupted search restored it.
        MainAppProbe::selection(*w).rows()->sort(QStringLiteral("整理番号 Desc"));
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            startSearch(dialog, QStringLiteral("半導体"));
            // The walk is under way until the window hears that it has ended.
            QCOMPARE(text(dialog, "Label1"), QStringLiteral("検索中です…。"));
            QCOMPARE(button(dialog, "OKButton")->text(), QStringLiteral("中断(&S)"));
            QVERIFY(!button(dialog, "CancelButton")->isEnabled());
            QVERIFY(child<QProgressBar>(dialog, QStringLiteral("ProgressBar1"))->isVisible());
            // The range is the number of applications in the selection, 4 here, including the one
            // without a document.
            QCOMPARE(child<QProgressBar>(dialog, QStringLiteral("ProgressBar1"))->maximum(), 4);
            QVERIFY(child<QLabel>(dialog, QStringLiteral("Label2"))->isVisible());
            QVERIFY(dialog.minimumHeight() >= twips(2015));
            // Both branches merely ask the walk to stop. The dialog closes later, once the walk
            // has ended, and search() returns after that.
            if (closeBox)
                dialog.close();
            else
                button(dialog, "OKButton")->click();
            QVERIFY(dialog.isVisible()); // until the walk has stopped
        }));
        QVERIFY(messages.shown().isEmpty());
        // Level and stored count are checked separately because a step can be withdrawn from the
        // level and still be stored for going forward.
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
        QCOMPARE(MainAppProbe::selection(*w).history().storedCount(), 0);
        QCOMPARE(text(*w, "Label3"), QStringLiteral("4"));
        // The selection is back in number order.
        const RowSet *rows = MainAppProbe::selection(*w).rows();
        QStringList order;
        for (int row = 0; row < rows->count(); ++row)
            order.append(rows->valueAt(row, rows->columnIndex(QStringLiteral("出願ID"))).toString());
        QCOMPARE(order, (QStringList{"1", "2", "3", "4"}));
        // The history was written before the walk began.
        QCOMPARE(history(historyPath()), (QStringList{QStringLiteral("既存"), QStringLiteral("半導体")}));
    }

    // Releasing the deadline list for a full-text search keeps the steps taken so far, so the
    // second search narrows the first one's result.
    void deadlineListIsReleasedWithoutReset()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("半導体")); }));
        messages.clear();
        // Sets the state directly through the probe, without opening a deadline list.
        MainAppProbe::selection(*w).setDeadlineListActive(true);
        // The answer must be queued before the menu entry is triggered, because the question comes
        // up during that call.
        messages.queueAnswer(Messages::Answer::No);
        // With No the dialog does not open, so the function passed here is not run and search()
        // gives false.
        QVERIFY(!search(*w, [](Dialogfind &dialog) { dialog.reject(); }));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().title, QStringLiteral("検索制限"));
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());

        messages.queueAnswer(Messages::Answer::Yes);
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("前記")); }));
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());
        // The search ran over the two applications of the step in effect.
        QCOMPARE(messages.texts().last(), QStringLiteral("キーワード '前記' を含む明細書は1件ありました"));
        // The first step's own trailing space and the separator \" / \" give the two spaces before
        // the slash.
        QCOMPARE(MainAppProbe::selection(*w).history().condition(), QStringLiteral("[明細書検索] '半導体'  / [明細書検索] '前記' "));
    }

    // Narrows to no rows at all and then searches. The search has nothing to walk through and must
    // still end with its ordinary warning.
    void emptySelectionFindsNothing()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("半導体")); }));
        QString error;
        // The highest id is 4, so this second step is empty; the level of 2 checked below is this
        // step, with nothing added by the last search.
        QVERIFY(MainAppProbe::selection(*w).narrow(QStringLiteral("出願ID > 100"), QStringLiteral("出願ID] > 100"), &error));
        messages.clear();
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("半導体")); }));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("キーワード '半導体' を含む明細書はありませんでした。")});
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 2);
    }

    // What is typed as the dialog opens goes into the keyword box, and Enter there searches.
    void typingGoesIntoTheKeywordBox()
    {
        auto w = start();
        QVERIFY(w);
        bool focusedOnTheBox = false;
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            // Asks the dialog for its focus child instead of asking the application, so the answer
            // does not depend on the window being the active one.
            focusedOnTheBox = dialog.focusWidget() == child<QComboBox>(dialog, QStringLiteral("Combo1"));
            // As an input method hands over what was converted.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("前記"));
            QApplication::sendEvent(dialog.focusWidget(), &typed);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            // While a walk runs the button starts with 中断. If it does not and the dialog is still
            // visible, Enter started nothing, and without reject() the test would wait forever.
            if (dialog.isVisible() && !button(dialog, "OKButton")->text().startsWith(QStringLiteral("中断")))
                dialog.reject(); // the keys went elsewhere
        }));
        QVERIFY(focusedOnTheBox);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("キーワード '前記' を含む明細書は1件ありました")});
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 1);
    }

    // An empty keyword would find every document: it is refused before any walk and never
    // enters the history, and the dialog stays open for a keyword.
    void anEmptyKeywordIsRefused()
    {
        auto w = start();
        QVERIFY(w);
        bool stayedOpen = false;
        bool cancelOffered = false;
        QVERIFY(search(*w, [&](Dialogfind &dialog) {
            auto *box = child<QComboBox>(dialog, QStringLiteral("Combo1"));
            box->setEditText(QString());
            // Enter goes to the box's line edit, the same way a user would submit it, and not
            // through the button.
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            stayedOpen = dialog.isVisible();
            // The cancel button is disabled during a walk, so finding it enabled shows that no
            // walk was started.
            cancelOffered = button(dialog, "CancelButton")->isEnabled();
            if (dialog.isVisible())
                dialog.reject();
        }));
        QVERIFY(stayedOpen);
        QVERIFY(cancelOffered);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("検索文字列を入力してください。")});
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        // Even the empty entry is still there. A search would have written the list back without
        // it, so the file was not touched.
        QCOMPARE(history(historyPath()), (QStringList{QString(), QStringLiteral("既存")})); // as it was
        QCOMPARE(MainAppProbe::selection(*w).history().level(), 0);
    }

    // Follows one preview window through its rendered view, its text view, repeated searches and a
    // change of application. The order counts, since the search position carries over from one
    // click to the next.
    void previewShowsTheDocument()
    {
        auto w = start();
        QVERIFY(w);
        button(*w, "cmdPre")->click();
        frmMeipre *p = preview(*w);
        QVERIFY(p && p->isVisible());
        QCOMPARE(text(*p, "label1(1)"), QStringLiteral("1"));
        QCOMPARE(text(*p, "label1(0)"), QStringLiteral("P-1"));
        auto *browser = child<QTextBrowser>(*p, QStringLiteral("WebBrowser1"));
        auto *view = child<QPlainTextEdit>(*p, QStringLiteral("RichTextBox1"));
        // Two widgets share the place and just one of them is visible: Command1 shows the rendered
        // document, Command2 its source text.
        QVERIFY(browser->isVisible() && !view->isVisible());
        QVERIFY(browser->toPlainText().contains(QStringLiteral("本発明は半導体装置に関する。")));
        QVERIFY(!browser->toPlainText().contains(QStringLiteral("<BR>")));
        // The items keep their padding of ideographic spaces, as a browser shows them.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("【書類名】　特許願")));
        // The drawing is found beside the document.
        QVERIFY(!browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("図1.png"))).isNull());
        // Every entry of the history is offered, the empty one too.
        auto *box = child<QComboBox>(*p, QStringLiteral("Combo1"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString());

        button(*p, "Command2")->click();
        QVERIFY(!browser->isVisible() && view->isVisible());
        // The source view shows the tags and keeps the line breaks; the rendered view above must
        // not show <BR>.
        QVERIFY(view->toPlainText().contains(QStringLiteral("関する。<BR>\n前記")));

        // Two occurrences, then the end, then the first again; the view loses its line breaks.
        box->setEditText(QStringLiteral("半導体"));
        // The first search strips the line breaks from the view, which moves the later positions
        // forward. The expected positions are therefore computed on the joined text.
        const QString joined = view->toPlainText().remove(u'\n');
        const qsizetype first = joined.indexOf(QStringLiteral("半導体"));
        const qsizetype second = joined.indexOf(QStringLiteral("半導体"), first + 1);
        QList<qsizetype> selected;
        // Four clicks walk through a full round: the first hit, the second, no hit with the end
        // message, and the first again.
        for (int i = 0; i < 4; ++i) {
            button(*p, "Command3")->click();
            const QTextCursor cursor = view->textCursor();
            selected.append(cursor.hasSelection() ? cursor.selectionStart() : -1);
            if (cursor.hasSelection())
                QCOMPARE(cursor.selectedText(), QStringLiteral("半導体"));
            // Drops the selection and puts the cursor back to the start. The second click still
            // finds the second hit, so the search does not go by the view's cursor.
            view->setTextCursor(QTextCursor(view->document()));
        }
        QCOMPARE(selected, (QList<qsizetype>{first, second, -1, first}));
        QCOMPARE(view->toPlainText(), joined);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("検索終了しました。")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("終了"));
        button(*p, "Command1")->click();
        button(*p, "Command2")->click();
        // Switching to the text view loads the text anew, which brings back the line breaks that
        // the search had removed.
        QVERIFY(view->toPlainText().contains(u'\n'));

        // A search from the browser view reads the text again, and another document starts at its top.
        button(*p, "Command3")->click();
        button(*p, "Command1")->click();
        button(*p, "Command3")->click();
        QVERIFY(view->isVisible());
        // After the return to the browser view the search starts over: it stops at the first hit
        // again, not at the second.
        QCOMPARE(view->textCursor().selectionStart(), first);
        button(*w, "cmdNext")->click();
        button(*w, "cmdNext")->click();
        button(*p, "Command1")->click();
        QCOMPARE(text(*p, "label1(0)"), QStringLiteral("P-3"));
        button(*p, "Command3")->click();
        QVERIFY(view->isVisible());
        // P-3 is a different text, so its position is looked up in the view itself instead of
        // reusing first.
        QCOMPARE(view->textCursor().selectionStart(), view->toPlainText().indexOf(QStringLiteral("半導体")));
        QCOMPARE(messages.shown().size(), 1);
    }

    // Covers the edit menu, printing to PDF, the window's minimum size and the other menu entries
    // that open a preview.
    void previewEditMenuPrintAndOpeners()
    {
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnuPreview"))->trigger();
        frmMeipre *p = preview(*w);
        QVERIFY(p && p->isVisible());
        button(*p, "Command2")->click();
        auto *view = child<QPlainTextEdit>(*p, QStringLiteral("RichTextBox1"));
        // find() returns a cursor that has the match selected; setting it on the view gives copy
        // and cut something to work on.
        QTextCursor cursor = view->document()->find(QStringLiteral("特許願"));
        view->setTextCursor(cursor);
        auto *menu = p->findChild<QMenu *>(QStringLiteral("mnuedit"));
        QCOMPARE(menu->title(), QStringLiteral("編集"));
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(!menu->actions().at(2)->isEnabled());
        menu->actions().at(1)->trigger(); // コピー(&C)
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("特許願"));
        // Emptied between the two actions, as the text left by copying would otherwise satisfy the
        // check on cutting.
        QApplication::clipboard()->clear();
        menu->actions().at(0)->trigger(); // 切り取り(&T)
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("特許願"));
        QVERIFY(!view->toPlainText().contains(QStringLiteral("特許願")));

        // The print preview of the rendered document, saved as PDF from there; without a
        // printer the user is told that it cannot print.
        const qsizetype told = messages.texts().size();
        button(*p, "Command4")->click();
        // A missing printer leads to exactly one message, yet the print preview must open either
        // way because saving as PDF needs no printer.
        if (QPrinterInfo::availablePrinters().isEmpty())
            QCOMPARE(messages.texts().mid(told), QStringList{QStringLiteral("プリンタが設定されていないため印刷できません。")});
        auto *printPreview = p->findChild<SpecificationPreview *>();
        QVERIFY(printPreview && printPreview->isVisible());
        const QString pdf = db->folder() + QStringLiteral("/P-1.pdf");
        // Queued before the click, because the save button asks for the path while the click is
        // being handled.
        pickers.queuePath(pdf);
        printPreview->findChild<QPushButton *>(QStringLiteral("savePdf"))->click();
        QCOMPARE(pickers.requests().last().presetPath, QStringLiteral("P-1.pdf"));
        QFile saved(pdf);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.read(5) == "%PDF-");
        saved.close();
        // Needs the pdftotext program on the machine; without it this check fails.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished() && pdftotext.exitCode() == 0);
        // White space is removed because text taken from a PDF may be broken at line ends, which
        // would split the sentence looked for.
        QVERIFY(QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("本発明は半導体装置に関する。")));
        printPreview->close();

        // The window snaps back to what its header needs; the views keep their margins.
        p->resize(10, 10);
        // Lets the pending resize and layout events run before sizes are read.
        QCoreApplication::processEvents();
        auto *browser = child<QTextBrowser>(*p, QStringLiteral("WebBrowser1"));
        button(*p, "Command1")->click();
        QVERIFY(p->width() >= p->minimumSizeHint().width());
        QCOMPARE(p->width() - browser->width(), twips(360));
        QVERIFY(p->height() - browser->height() >= twips(1350));

        // The list window's menu entry opens the preview of the same application.
        p->close();
        // The closed window is destroyed through a deferred delete. Delivering that event here
        // makes preview() return null instead of the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!preview(*w));
        button(*w, "cmdNext")->click();
        MainAppProbe::listWindow(*w).findChild<QAction *>(QStringLiteral("mnuPre"))->trigger();
        p = preview(*w);
        QVERIFY(p && p->isVisible());
        QCOMPARE(text(*p, "label1(0)"), QStringLiteral("P-2"));
        QVERIFY(child<QTextBrowser>(*p, QStringLiteral("WebBrowser1"))->toPlainText().contains(QStringLiteral("椅子")));
    }

    // The keyword of the last search is handed to the next preview a single time; a preview opened
    // after that starts with an empty box.
    void previewTakesTheLastKeywordOnce()
    {
        auto w = start();
        QVERIFY(w);
        QVERIFY(search(*w, [](Dialogfind &dialog) { startSearch(dialog, QStringLiteral("半導体")); }));
        button(*w, "cmdPre")->click();
        frmMeipre *p = preview(*w);
        QCOMPARE(child<QComboBox>(*p, QStringLiteral("Combo1"))->currentText(), QStringLiteral("半導体"));
        button(*p, "Command3")->click();
        p->close();
        // Without this the closed preview could still exist, and preview() might find it instead
        // of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        button(*w, "cmdPre")->click();
        QCOMPARE(child<QComboBox>(*preview(*w), QStringLiteral("Combo1"))->currentText(), QString());
    }
};

// Builds a QApplication and runs the private slots. The moc output is included below because the
// class is declared in a source file.
QTEST_MAIN(TestFullTextSearchWindows)
#include "window_tst_FullTextSearch.moc"
