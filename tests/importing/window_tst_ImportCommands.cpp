#include "app/AppFolder.h"
#include "app/SysIni.h"
#include "app/gui/MainApp.h"
#include "common/ScriptedMessages.h"
#include "common/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Schema.h"
#include "records/Selection.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QtTest>

class TestImportCommands : public QObject
{
    Q_OBJECT

    ScriptedMessages messages;
    ScriptedPickers pickers;
    std::unique_ptr<TestDatabase> db;

    std::unique_ptr<MainApp> start(int mode = 0)
    {
        const AppFolder folder(db->folder());
        SysIni::write(folder.settingsFile(), db->databasePath(), mode, nullptr);
        auto window = std::make_unique<MainApp>(folder);
        if (!window->startUp())
            return nullptr;
        window->show();
        messages.clear();
        return window;
    }
    static QString text(MainApp &w, const QString &column)
    {
        if (auto *line = w.findChild<QLineEdit *>(QStringLiteral("txt") + column))
            return line->text();
        return w.findChild<QPlainTextEdit *>(QStringLiteral("txt") + column)->toPlainText();
    }
    static void dropFiles(MainApp &w, const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
    }

private slots:
    void init()
    {
        messages = ScriptedMessages();
        pickers = ScriptedPickers();
        UiServices::install(&messages, &pickers, nullptr);
        MainApp::setSplashMilliseconds(0);
        db = std::make_unique<TestDatabase>();
    }
    void cleanup() { db.reset(); }

    void everyCommandRefusesWhileNarrowed()
    {
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        auto w = start();
        QString error;
        QVERIFY(w->selection().narrow(QStringLiteral("出願ID = 1"), QStringLiteral("出願ID] 1"), &error));
        for (const char *name : {"mnuOpenFol", "mnuOpenZyu", "mnuOpenMei"})
            w->action(QString::fromLatin1(name))->trigger();
        dropFiles(*w, {QStringLiteral(HARVELON_FIXTURES "/importing/folder")});
        QCOMPARE(messages.texts(), QStringList(4, QStringLiteral("絞り込み検索中は取り込みできません。")));
        QCOMPARE(messages.shown().first().title, QStringLiteral("取り込みエラー"));
        QVERIFY(!w->isAdding());
    }

    void dropInViewerModeIsRefusedAndMenusAreOff()
    {
        auto w = start(1);
        QVERIFY(!w->action(QStringLiteral("mnuOpenFol"))->isEnabled());
        dropFiles(*w, {QStringLiteral(HARVELON_FIXTURES "/importing/folder")});
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("「管理者モード」でしか取り込みはできません。")});
    }

    void answeringNoStartsNothing()
    {
        auto w = start();
        messages.queueAnswer(Messages::Answer::No);
        w->action(QStringLiteral("mnuOpenFol"))->trigger();
        QCOMPARE(messages.shown().first().title, QStringLiteral("フォルダからHtmファイル取り込み"));
        QVERIFY(!w->isAdding());
        QVERIFY(pickers.requests().isEmpty());
    }

    void folderImportFillsOneRecord()
    {
        auto w = start();
        messages.queueAnswer(Messages::Answer::Yes);
        const QString folder = QStringLiteral(HARVELON_FIXTURES "/importing/folder");
        pickers.queuePath(folder);
        w->action(QStringLiteral("mnuOpenFol"))->trigger();
        QVERIFY(w->isAdding());
        QCOMPARE(text(*w, "出願ID"), QStringLiteral("1"));
        QVERIFY(!text(*w, "整理番号").isEmpty());
        QVERIFY(!text(*w, "出願日").isEmpty());
        QVERIFY(text(*w, "出願番号").startsWith(QStringLiteral("特願")));
        QCOMPARE(QDir::cleanPath(text(*w, "リンク先")), QDir::cleanPath(folder + QStringLiteral("/明細書.htm")));
        // A second import fills the same record without asking again.
        const int questions = messages.shown().size();
        pickers.queuePath(folder);
        w->action(QStringLiteral("mnuOpenFol"))->trigger();
        QCOMPARE(messages.shown().size(), questions);
    }
};

QTEST_MAIN(TestImportCommands)
#include "window_tst_ImportCommands.moc"
