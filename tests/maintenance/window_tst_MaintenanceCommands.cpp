#include "common/gui/NamedControls.h"
#include "data/Schema.h"
#include "records/Selection.h"
#include "records/gui/RecordBinder.h"
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
const QStringList kCommands = {"mnu_reAppID", "mnu_filerink", "mnuAlldelete"};
} // namespace

class TestMaintenanceCommands : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QString box(MainApp &w, const char *column)
    {
        return RecordBinder::textOf(w.findChild<QWidget *>(NamedControls::boxName(QString::fromUtf8(column))));
    }
    static QString label(MainApp &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    static int count(const char *table)
    {
        return TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
    }

    void insertApplications()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"整理番号", "A"}, {"リンク先", "/old/P-A/a.htm"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 8}, {"整理番号", "B"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 9}, {"整理番号", "C"}, {"リンク先", "C:\\P-C.htm"}});
    }

private slots:
    void init() { QVERIFY(reset()); }
    void cleanup() { db.reset(); }

    void theCommandsFollowTheMode()
    {
        auto w = start(1);
        QVERIFY(w);
        for (const QString &name : kCommands)
            QVERIFY2(!w->findChild<QAction *>(name)->isEnabled(), qPrintable(name));
        w->findChild<QAction *>(QStringLiteral("mnu_modechange"))->trigger();
        for (const QString &name : kCommands)
            QVERIFY2(w->findChild<QAction *>(name)->isEnabled(), qPrintable(name));
    }

    void renumberingAsksAndIsRefusedWhileNarrowed()
    {
        insertApplications();
        auto w = start();
        QVERIFY(w);
        QString error;
        QVERIFY2(MainAppProbe::selection(*w).narrow(QStringLiteral("出願ID > 5"), QStringLiteral("出願ID] > 5"), &error), qPrintable(error));
        w->findChild<QAction *>(QStringLiteral("mnu_reAppID"))->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QCOMPARE(messages.shown().first().title, QStringLiteral("出願IDの再発行"));
        QVERIFY(messages.texts().first().contains(QStringLiteral("絞り込み検索中")));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT 出願ID FROM 出願管理 WHERE 整理番号 = 'B'")).toInt(), 8);

        w->findChild<QAction *>(QStringLiteral("mnuRecordAllreset"))->trigger();
        messages.clear();
        messages.queueAnswer(Messages::Answer::No);
        w->findChild<QAction *>(QStringLiteral("mnu_reAppID"))->trigger();
        const Messages::Message question = messages.shown().first();
        QCOMPARE(question.text, QStringLiteral("出願IDを昇順に欠番なく付け直します。よろしいですか？"));
        QCOMPARE(question.title, QStringLiteral("出願IDの再発行"));
        QCOMPARE(question.icon, Messages::Icon::Question);
        QCOMPARE(question.defaultAnswer, Messages::Answer::No);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT 出願ID FROM 出願管理 WHERE 整理番号 = 'B'")).toInt(), 8);

        messages.queueAnswer(Messages::Answer::Yes);
        w->findChild<QAction *>(QStringLiteral("mnu_reAppID"))->trigger();
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT group_concat(出願ID) FROM (SELECT 出願ID FROM 出願管理 ORDER BY 整理番号)")).toString(),
                 QStringLiteral("1,2,3"));
        // The last application is shown with its new number.
        QCOMPARE(box(*w, "整理番号"), QStringLiteral("C"));
        QCOMPARE(box(*w, "出願ID"), QStringLiteral("3"));
    }

    void fileLinksMoveUnderTheChosenFolder()
    {
        insertApplications();
        auto w = start();
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("mnu_filerink"))->trigger(); // the folder picker is cancelled
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(pickers.requests().size(), 1);

        pickers.queuePath(QStringLiteral("/srv/filing"));
        messages.queueAnswer(Messages::Answer::Yes);
        w->findChild<QAction *>(QStringLiteral("mnu_filerink"))->trigger();
        QCOMPARE(pickers.requests().last().title,
                 QStringLiteral("各出願フォルダの親フォルダを指定してください。\r\n  *一般的にhtmlファイルが格納されているフォルダの直上のフォルダです。"));
        QCOMPARE(messages.shown().size(), 2);
        const Messages::Message question = messages.shown().first();
        QCOMPARE(question.text, QStringLiteral("親フォルダを /srv/filing に変更します。よろしいですか？"));
        QCOMPARE(question.title, QStringLiteral("ファイルリンク先の修正"));
        QCOMPARE(question.defaultAnswer, Messages::Answer::Yes);
        // The third link lies directly under a drive root: the walk stops there.
        const Messages::Message invalid = messages.shown().last();
        // It says where it stopped and that the link moved before stays moved.
        QCOMPARE(invalid.text, QStringLiteral("パス名が無効です。\n\nリンク先「C:\\P-C.htm」には出願フォルダとファイル名の２段がないため、"
                                              "ここで止めました。それより前の1件のリンク先は変更したままです。"));
        QCOMPARE(invalid.icon, Messages::Icon::None);
        QCOMPARE(invalid.title, QStringLiteral("Harvelon"));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT リンク先 FROM 出願管理 WHERE 整理番号 = 'A'")).toString(),
                 QStringLiteral("/srv/filing/P-A/a.htm"));
        QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT リンク先 FROM 出願管理 WHERE 整理番号 = 'B'")).isNull());
        QCOMPARE(box(*w, "整理番号"), QStringLiteral("C"));
        QCOMPARE(box(*w, "リンク先"), QStringLiteral("C:\\P-C.htm"));
    }

    void deletingAllAsksTwice_data()
    {
        QTest::addColumn<QList<int>>("answers"); // Messages::Answer, in order
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no to the first question") << QList<int>{int(Messages::Answer::No)} << false;
        QTest::newRow("no to the second question") << QList<int>{int(Messages::Answer::Yes), int(Messages::Answer::No)} << false;
        QTest::newRow("yes to both") << QList<int>{int(Messages::Answer::Yes), int(Messages::Answer::Yes)} << true;
    }
    void deletingAllAsksTwice()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, deleted);
        insertApplications();
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "A"}, {"内容", "拒絶理由通知"}});
        auto w = start();
        QVERIFY(w);
        for (int answer : answers)
            messages.queueAnswer(Messages::Answer(answer));
        w->findChild<QAction *>(QStringLiteral("mnuAlldelete"))->trigger();
        QCOMPARE(messages.shown().size(), answers.size());
        QCOMPARE(messages.shown().first().text, QStringLiteral("出願情報をすべて削除します。"));
        QCOMPARE(messages.shown().first().title, QStringLiteral("出願情報の全削除"));
        QCOMPARE(messages.shown().first().defaultAnswer, Messages::Answer::No);
        if (answers.size() > 1) {
            QCOMPARE(messages.shown().at(1).text, QStringLiteral("本当によろしいですか？"));
            QCOMPARE(messages.shown().at(1).title, QStringLiteral("全削除の再確認"));
            QCOMPARE(messages.shown().at(1).defaultAnswer, Messages::Answer::No);
        }
        QCOMPARE(count("出願管理"), deleted ? 0 : 3);
        QCOMPARE(count("中間処理管理"), 1);
        // After deleting all, the add command offers a new first application.
        QCOMPARE(MainAppProbe::isAdding(*w), deleted);
        QCOMPARE(box(*w, "出願ID"), deleted ? QStringLiteral("1") : QStringLiteral("4"));
        QCOMPARE(label(*w, "Label8"), deleted ? QStringLiteral("1") : QStringLiteral("3"));
    }

    // The database refuses the deletion of one row: nothing is deleted, and the window shows
    // the application it showed before, with every button that goes with it.
    void aRefusedDeletionReturnsToTheApplicationShown()
    {
        insertApplications();
        auto w = start();
        QVERIFY(w);
        w->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
        QCOMPARE(box(*w, "整理番号"), QStringLiteral("B"));
        TestDatabase::refuse(QStringLiteral("BEFORE DELETE ON 出願管理"), QStringLiteral("削除は禁止されています"),
                             QStringLiteral("OLD.整理番号 = 'C'"));
        messages.queueAnswer(Messages::Answer::Yes);
        messages.queueAnswer(Messages::Answer::Yes);
        w->findChild<QAction *>(QStringLiteral("mnuAlldelete"))->trigger();
        QCOMPARE(messages.shown().size(), 3);
        QVERIFY(messages.texts().last().contains(QStringLiteral("削除は禁止されています")));
        QCOMPARE(count("出願管理"), 3);
        QVERIFY(MainAppProbe::selection(*w).rows()->hasCurrent());
        QCOMPARE(box(*w, "整理番号"), QStringLiteral("B"));
        QCOMPARE(box(*w, "出願ID"), QStringLiteral("8"));
        QVERIFY(!MainAppProbe::isAdding(*w));
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdDelete"))->isEnabled());
        QCOMPARE(label(*w, "Label3"), QStringLiteral("3"));
    }

    void deletingAllWhileNarrowedLeavesTheOthersAndRefusesTheAdd()
    {
        insertApplications();
        auto w = start();
        QVERIFY(w);
        QString error;
        QVERIFY2(MainAppProbe::selection(*w).narrow(QStringLiteral("出願ID > 5"), QStringLiteral("出願ID] > 5"), &error), qPrintable(error));
        messages.queueAnswer(Messages::Answer::Yes);
        messages.queueAnswer(Messages::Answer::Yes);
        w->findChild<QAction *>(QStringLiteral("mnuAlldelete"))->trigger();
        QCOMPARE(count("出願管理"), 1);
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.shown().last().title, QStringLiteral("新規追加エラー"));
        QVERIFY(!MainAppProbe::isAdding(*w));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestMaintenanceCommands)
#include "window_tst_MaintenanceCommands.moc"
