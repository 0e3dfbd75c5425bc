#include "DeadlineFixture.h"
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"

#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "support/SecondDesk.h"
#include "support/WindowInput.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "deadlines/gui/ReportPreview.h"
#include "records/Selection.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

class TestAllpre : public QObject, MainWindowFixture
{
    Q_OBJECT

public:
    // The deadline fixture's period starts on this day.
    TestAllpre() : MainWindowFixture(QDate(2024, 1, 5)) {}

private:
    template<typename T> static T *child(QWidget &w, const QString &name) { return w.findChild<T *>(name); }
    static QString text(QWidget &w, const char *label) { return child<QLabel>(w, QString::fromLatin1(label))->text(); }
    static QString docket(MainApp &w) { return child<QLineEdit>(w, QStringLiteral("txt整理番号"))->text(); }

private slots:
    void init()
    {
        QVERIFY(reset());
        DeadlineFixture::fill();
    }
    void cleanup() { db.reset(); }

    void applicationsTableAndMainWindowMoveTogether()
    {
        auto w = start();
        QVERIFY(w);
        Allpre &list = MainAppProbe::listWindow(*w);
        QVERIFY(list.isVisible());
        // At the main window's right edge: how a frame is drawn is the platform's.
        const int frameWidth = list.geometry().x() - list.frameGeometry().x();
        QVERIFY(qAbs(list.geometry().x() - (w->frameGeometry().x() + w->frameGeometry().width())) <= frameWidth);
        QVERIFY(qAbs(list.geometry().y() - w->frameGeometry().y()) <= frameWidth);
        auto *table = child<QTableView>(list, QStringLiteral("DataGrid1"));
        QCOMPARE(table->model()->rowCount(), 4);

        table->setCurrentIndex(table->model()->index(2, 1));
        QCOMPARE(docket(*w), QStringLiteral("A-3"));
        QCOMPARE(text(*w, "Label17"), QStringLiteral("2024/4/5(金)")); // the sub-lists followed
        w->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
        QCOMPARE(table->currentIndex().row(), 3);

        // While a new application is being added, the table cannot take the main window away.
        w->findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        QCOMPARE(table->model()->rowCount(), 5);
        child<QLineEdit>(*w, QStringLiteral("txt整理番号"))->setText(QStringLiteral("NEW"));
        table->setCurrentIndex(table->model()->index(0, 1));
        QCOMPARE(docket(*w), QStringLiteral("NEW"));
        QCOMPARE(table->currentIndex().row(), 4);

        w->findChild<QAction *>(QStringLiteral("mnuallpre"))->trigger();
        int shown = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            shown += table->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(shown, 2);
        list.findChild<QAction *>(QStringLiteral("mnuLookall"))->trigger();
        QVERIFY(!table->isColumnHidden(0));
    }

    void deletingInTheMainWindowShowsTheNextApplication()
    {
        auto w = start();
        MainAppProbe::listWindow(*w);
        w->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
        messages.queueAnswer(Messages::Answer::Yes);
        messages.queueAnswer(Messages::Answer::Yes);
        w->findChild<QPushButton *>(QStringLiteral("cmdDelete"))->click();
        QCOMPARE(docket(*w), QStringLiteral("A-3"));
        QCOMPARE(child<QTableView>(MainAppProbe::listWindow(*w), QStringLiteral("DataGrid1"))->currentIndex().row(), 1);
    }

    void deadlineSearchChoicesAndDetails()
    {
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        auto *tabs = child<QTabWidget>(list, QStringLiteral("SSTab1"));
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(text(list, "Label2"), QStringLiteral("2024/1/5(金)　～　2024/4/5(金)"));
        const QStringList counts = {text(list, "Label8"), text(list, "Label10"), text(list, "Label12"),
                                    text(list, "Label17"), text(list, "Label15"), text(list, "Label13"),
                                    text(list, "Label27"), text(list, "Label25"), text(list, "Label23")};
        QCOMPARE(counts, (QStringList{"2", "1", "1", "4", "2", "2", "2", "1", "1"}));
        QCOMPARE(w->findChild<QTextEdit *>(QStringLiteral("TempSQL"))->toPlainText(), QStringLiteral("[期限一覧] 2024/01/05 ～ 2024/04/05"));
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());
        // The applicant and the title are left to the reports, wherever a list has them.
        for (const char *name : {"DataGrid2", "DataGrid3", "DataGrid4"}) {
            auto *grid = child<QTableView>(list, QString::fromLatin1(name));
            QStringList shown;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (!grid->isColumnHidden(c))
                    shown.append(grid->model()->headerData(c, Qt::Horizontal).toString());
            }
            QVERIFY2(shown.contains(QStringLiteral("整理番号")), name);
            QVERIFY2(!shown.contains(QStringLiteral("特許出願人")) && !shown.contains(QStringLiteral("発明の名称")), name);
        }

        child<QRadioButton>(list, QStringLiteral("Option1(2)"))->click(); // 未処理
        auto *entries = child<QTableView>(list, QStringLiteral("DataGrid3"));
        QCOMPARE(entries->model()->rowCount(), 2);
        QCOMPARE(text(list, "Label17"), QStringLiteral("4"));
        // The last column names the legal deadline of 審尋, stored on a Sunday; A-1's is open.
        const int legal = entries->model()->columnCount() - 1;
        QCOMPARE(entries->model()->headerData(legal, Qt::Horizontal).toString(), QStringLiteral("法定期限日"));
        QVERIFY(!entries->isColumnHidden(legal));
        QCOMPARE(entries->model()->index(0, 2).data().toString(), QStringLiteral("2024/03/10"));
        QCOMPARE(entries->model()->index(0, legal).data().toString(), QStringLiteral("2024/03/11"));
        QCOMPARE(entries->model()->index(1, legal).data().toString(), QString());
        child<QRadioButton>(list, QStringLiteral("Option4(2)"))->click(); // 中間 alone
        QVERIFY(!child<QTableView>(list, QStringLiteral("DataGrid2"))->isVisible());
        QVERIFY(entries->isVisible());

        // The latest open deadline is A-1's; 詳細 brings A-1 into the main window.
        entries->setCurrentIndex(entries->model()->index(1, 0));
        QCOMPARE(entries->model()->index(1, 0).data().toString(), QStringLiteral("A-1"));
        w->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
        child<QPushButton>(list, QStringLiteral("Command2"))->click();
        QCOMPARE(docket(*w), QStringLiteral("A-1"));
        QVERIFY(messages.shown().isEmpty());

        // Back to all applications releases the list: emptied, applications tab, flag down.
        w->findChild<QAction *>(QStringLiteral("mnuRecordAllreset"))->trigger();
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(text(list, "Label8").isEmpty());
        QVERIFY(!child<QPushButton>(list, QStringLiteral("Command2"))->isEnabled());
        QCOMPARE(entries->model()->rowCount(), 0);
        QCOMPARE(w->findChild<QTextEdit *>(QStringLiteral("TempSQL"))->toPlainText(), QStringLiteral("すべて"));
    }

    // The deadline tab from the keyboard: Enter in the count or unit box or on 検索 searches.
    void enterSearches_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("count box") << "Combo2";
        QTest::newRow("unit box") << "Combo3";
        QTest::newRow("検索") << "Command4";
    }
    void enterSearches()
    {
        QFETCH(QString, control);
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnuallpre"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        child<QTabWidget>(list, QStringLiteral("SSTab1"))->setCurrentIndex(1);
        child<QComboBox>(list, QStringLiteral("Combo2"))->setEditText(QStringLiteral("7"));
        child<QComboBox>(list, QStringLiteral("Combo3"))->setEditText(QStringLiteral("日"));
        QTest::keyClick(child<QWidget>(list, control), Qt::Key_Return);
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(text(list, "Label2"), QStringLiteral("2024/1/5(金)　～　2024/1/12(金)"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Tab leaves a deadline grid for the next control instead of walking its cells.
    void tabLeavesTheDeadlineGrids()
    {
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        for (const char *name : {"DataGrid2", "DataGrid3", "DataGrid4"}) {
            auto *grid = child<QTableView>(list, QString::fromLatin1(name));
            QVERIFY2(grid->model()->rowCount() > 0, name);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            QVERIFY(WindowInput::focus(grid));
            QTest::keyClick(grid, Qt::Key_Tab);
            QVERIFY2(!grid->hasFocus(), name);
            QCOMPARE(grid->currentIndex().column(), 0);
        }
    }

    // 詳細 shows the application of the row, not the first with the same (here: no) docket,
    // and works on the first row right after a search.
    void detailsShowTheApplicationOfTheRow()
    {
        const QVariant none;
        TestDatabase::insert(Schema::applications, DeadlineFixture::application(5, QString(), "乙社", "2024/3/1", none));
        TestDatabase::insert(Schema::applications, DeadlineFixture::application(6, QString(), "丙社", "2024/2/1", none));
        auto w = start();
        QVERIFY(w);
        w->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        auto *examinations = child<QTableView>(list, QStringLiteral("DataGrid2"));
        auto *details = child<QPushButton>(list, QStringLiteral("Command1"));
        // Sorted by deadline: A-1, 6, 5, A-2.
        QCOMPARE(examinations->model()->rowCount(), 4);
        QCOMPARE(examinations->currentIndex().row(), 0);
        details->click();
        QCOMPARE(child<QLineEdit>(*w, QStringLiteral("txt出願ID"))->text(), QStringLiteral("1"));

        for (const auto &[row, id] : {std::pair{1, "6"}, std::pair{2, "5"}}) {
            examinations->setCurrentIndex(examinations->model()->index(row, 0));
            details->click();
            QCOMPARE(child<QLineEdit>(*w, QStringLiteral("txt出願ID"))->text(), QString::fromLatin1(id));
        }
        QVERIFY(messages.shown().isEmpty());
    }

    // A deleted application leaves the deadline lists at once, with its buttons.
    void deletionsLeaveTheDeadlineLists_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("examinations"); // rows left in the examination list
        QTest::newRow("削除 of A-1") << "cmdDelete" << 1;
        QTest::newRow("全削除") << "mnuAlldelete" << 0;
    }
    void deletionsLeaveTheDeadlineLists()
    {
        QFETCH(QString, command);
        QFETCH(int, examinations);
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        auto *grid = child<QTableView>(list, QStringLiteral("DataGrid2"));
        auto *details = child<QPushButton>(list, QStringLiteral("Command1"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(docket(*w), QStringLiteral("A-1"));
        messages.queueAnswer(Messages::Answer::Yes);
        messages.queueAnswer(Messages::Answer::Yes);
        if (command == QStringLiteral("cmdDelete"))
            w->findChild<QPushButton *>(command)->click();
        else
            w->findChild<QAction *>(command)->trigger();
        QTRY_COMPARE(grid->model()->rowCount(), examinations);
        QCOMPARE(text(list, "Label8"), QString::number(examinations));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            QVERIFY(grid->model()->index(row, 0).data().toString() != QStringLiteral("A-1"));
        QCOMPARE(details->isEnabled(), examinations > 0);
        QCOMPARE(child<QPushButton>(list, QStringLiteral("Command2"))->isEnabled(), examinations > 0); // B-1, A-3 stay
    }

    void searchesAskBeforeLeavingTheDeadlineList()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        messages.queueAnswer(Messages::Answer::No);
        QVERIFY(!MainAppProbe::releaseDeadlineListToSearch(*w));
        QVERIFY(MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(messages.shown().last().title, QStringLiteral("検索制限"));
        messages.queueAnswer(Messages::Answer::Yes);
        QVERIFY(MainAppProbe::releaseDeadlineListToSearch(*w));
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());
        QCOMPARE(child<QTabWidget>(MainAppProbe::listWindow(*w), QStringLiteral("SSTab1"))->currentIndex(), 0);
        QCOMPARE(w->findChild<QTextEdit *>(QStringLiteral("TempSQL"))->toPlainText(), QStringLiteral("すべて"));
        QVERIFY(MainAppProbe::releaseDeadlineListToSearch(*w)); // nothing to release: no question
        QCOMPARE(messages.shown().size(), 2);
    }

    void exportsWhatTheListsShow()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        auto exported = [&](const char *button, const QString &name) {
            const QString path = db->folder() + u'/' + name;
            pickers.queuePath(path);
            child<QPushButton>(list, QString::fromLatin1(button))->click();
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray all = exported("cmdCalendar", QStringLiteral("all.ics"));
        QCOMPARE(all.count("BEGIN:VEVENT"), 8);
        // The message tells what went out: the list as shown, done deadlines marked, without alarms.
        const qsizetype done = all.count("SUMMARY:【済】");
        QVERIFY(done > 0);
        QCOMPARE(all.count("BEGIN:VALARM"), 8 - done);
        QCOMPARE(messages.texts().last(), QStringLiteral("「%1/all.ics」に8件を書き出しました。\n表示中の一覧の期限です。うち済んだ期限%2件は「【済】」を付け、通知なしで書き出しました。")
                                              .arg(db->folder())
                                              .arg(done));
        child<QRadioButton>(list, QStringLiteral("Option1(2)"))->click(); // open intermediate deadlines only
        QCOMPARE(exported("cmdCalendar", QStringLiteral("open.ics")).count("BEGIN:VEVENT"), 6);
        child<QRadioButton>(list, QStringLiteral("Option4(2)"))->click(); // the intermediate list alone
        const QByteArray alone = exported("cmdCalendar", QStringLiteral("alone.ics"));
        QCOMPARE(alone.count("BEGIN:VEVENT"), 2);
        QVERIFY(alone.contains("TRIGGER:-P7D"));

        const QByteArray entries = exported("cmdCsv3", QStringLiteral("entries.csv"));
        QVERIFY(entries.startsWith("\xEF\xBB\xBF整理番号,内容,期限日,処理日"));
        QCOMPARE(entries.count("\r\n"), 3);
        const QByteArray applications = exported("cmdCsv1", QStringLiteral("applications.csv"));
        QCOMPARE(applications.count("\r\n"), 5);
        QVERIFY(applications.contains("A-3"));
    }

    // Applications that another desk made unreadable after they were opened (here: their table
    // renamed) are not written as empty rows: the export stops, asks for no file, writes none,
    // and says so once.
    void anExportOfUnreadableRowsStopsAndSaysSoOnce()
    {
        QVERIFY(Connection::database().transaction());
        for (int id = 100; id < 700; ++id)
            TestDatabase::insert(Schema::applications, DeadlineFixture::application(id, QStringLiteral("Z-%1").arg(id), QStringLiteral("山田"),
                                                                                     QVariant(), QVariant()));
        QVERIFY(Connection::database().commit());
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnuallpre"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        QCoreApplication::processEvents();
        const qsizetype before = messages.shown().size();
        SecondDesk other(db->databasePath());
        QVERIFY(other.isOpen());
        QSqlQuery rename(QSqlDatabase::database(other.name(), false));
        QVERIFY2(rename.exec(QStringLiteral("ALTER TABLE 出願管理 RENAME TO 出願管理の控え")), qPrintable(rename.lastError().text()));
        const QString path = db->folder() + QStringLiteral("/applications.csv");
        pickers.queuePath(path);
        child<QPushButton>(list, QStringLiteral("cmdCsv1"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(messages.shown().size(), before + 1);
        QVERIFY2(messages.texts().last().startsWith(QStringLiteral("読み込めない行があるため、書き出しを中止しました。")), qPrintable(messages.texts().last()));
        QVERIFY(pickers.requests().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(rename.exec(QStringLiteral("ALTER TABLE 出願管理の控え RENAME TO 出願管理")));
    }

    void reportsOfTheListsAndTheirBatch()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnuRepo2"))->trigger(); // no deadline list up
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().title, QStringLiteral("レポート作成エラー"));
        QCOMPARE(messages.shown().first().icon, Messages::Icon::None);
        QVERIFY(w->findChildren<ReportPreview *>().isEmpty());

        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        child<QPushButton>(list, QStringLiteral("Command7"))->click(); // the intermediate list
        QCOMPARE(w->findChildren<ReportPreview *>().size(), 1);
        ReportPreview *preview = w->findChildren<ReportPreview *>().first();
        QCOMPARE(preview->windowTitle(), QStringLiteral("［中間処理期限リスト］ - プレビュー"));
        QCOMPARE(preview->pageCount(), 1);
        const QString pdf = db->folder() + QStringLiteral("/intermediate.pdf");
        pickers.queuePath(pdf);
        preview->findChild<QPushButton *>(QStringLiteral("cmdPdf"))->click();
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(messages.texts().last().contains(QStringLiteral("1頁を保存しました")));
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // a closed preview goes

        w->findChild<QAction *>(QStringLiteral("mnuRepo2"))->trigger();
        QStringList titles;
        for (ReportPreview *shown : w->findChildren<ReportPreview *>())
            titles.append(shown->windowTitle().section(u' ', 0, 0));
        QCOMPARE(titles, (QStringList{"［中間処理期限リスト］", "［出願審査請求期限リスト］", "［年金納付期限リスト］"}));
    }

    void badPeriodChangesNothing_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("unit");
        QTest::newRow("fraction") << "1.5" << "月";
        QTest::newRow("no unit") << "3" << "時間";
    }
    void badPeriodChangesNothing()
    {
        QFETCH(QString, count);
        QFETCH(QString, unit);
        auto w = start();
        Allpre &list = MainAppProbe::listWindow(*w);
        child<QComboBox>(list, QStringLiteral("Combo2"))->setCurrentText(count);
        child<QComboBox>(list, QStringLiteral("Combo3"))->setCurrentText(unit);
        child<QPushButton>(list, QStringLiteral("Command4"))->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("形式（日付 or 文字列）が間違っているようです。")});
        QVERIFY(text(list, "Label2").isEmpty());
        QVERIFY(!MainAppProbe::selection(*w).deadlineListActive());
    }

    void deadlineTabKeepsItsSizeAndLargerWindowsShowTheApplications()
    {
        auto w = start();
        w->findChild<QAction *>(QStringLiteral("mnukigenAll"))->trigger();
        Allpre &list = MainAppProbe::listWindow(*w);
        auto *tabs = child<QTabWidget>(list, QStringLiteral("SSTab1"));
        const QSize fixed = list.size();
        list.resize(fixed + QSize(120, 80));
        QCOMPARE(tabs->currentIndex(), 0);
        list.resize(fixed - QSize(100, 100));
        QCOMPARE(list.size(), fixed); // never below the deadline tab's size
        list.resize(fixed + QSize(120, 80));
        emit tabs->tabBar()->tabBarClicked(1);
        QCOMPARE(list.size(), fixed);
    }
};

QTEST_MAIN(TestAllpre)
#include "window_tst_Allpre.moc"
