/*
 * Triggers the create and reconnect commands of the main window in situations where they must
 * refuse or fall back, and checks the messages, the open connection, the caption and the record
 * counts. The cases go from a refused command, through a return to the previous database and then
 * to the template, to the end of the program when none of these can be opened. Paths and answers
 * are queued before the action is triggered, and the state is read once it has returned.
 */
#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "support/MainAppProbe.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/TemplateDatabase.h"
#include "support/MainWindowFixture.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The database commands of the main window, driven through its menu: what they refuse, and
// what the window shows when a command cannot finish.
class TestDatabaseCommands : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QString label(MainApp &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    static QString caption(MainApp &w) { return w.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(); }
    static void insertApplications(int count)
    {
        // The numbers run from 1 to count, giving P-1, P-2 and so on. The tests look for the same
        // count in the labels of the window.
        for (int id = 1; id <= count; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)}});
    }

private slots:
    void init()
    {
        QVERIFY(reset());
    }
    void cleanup() { db.reset(); }

    void createOntoTheDatabaseInUseIsRefused()
    {
        insertApplications(3);
        auto w = start();
        QVERIFY(w);
        // The target is the very file that is connected, so going on would replace the open
        // register.
        pickers.queuePath(db->databasePath());
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(messages.texts().first().contains(QStringLiteral("使用中")));
        QCOMPARE(Connection::location().text(), db->databasePath());
        // Counted in the database as well as read from the label, since a label could still show 3
        // after the rows had gone.
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 出願管理")).toInt(), 3);
        QCOMPARE(label(*w, "Label8"), QStringLiteral("3"));
        QVERIFY(!MainAppProbe::isAdding(*w));
    }

    void createThatCannotOpenTheNewFileReconnectsThePrevious()
    {
        insertApplications(2);
        auto w = start();
        QVERIFY(w);
        // A template that is a database but not one of ours: the copy is made, the new file
        // then refuses to connect.
        const AppFolder folder(db->folder());
        // SQLite creates a missing file but not a missing folder, so the template's folder has to
        // exist before the file is opened.
        QVERIFY(QDir().mkpath(QFileInfo(folder.templateDatabase()).absolutePath()));
        {
            // A connection name of its own keeps this apart from the program's connection. The
            // block ends the life of the handle before removeDatabase(), which Qt requires to come
            // after the last use of the connection.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(folder.templateDatabase());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE unrelated (x)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));

        const QString target = db->folder() + QStringLiteral("/Data/new.mdb");
        pickers.queuePath(target);
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();

        // One message covers the whole failure: it names the file that could not be opened and the
        // database the window went back to.
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(target));
        QVERIFY(messages.texts().first().contains(QStringLiteral("MainDB.mdb")));
        QCOMPARE(Connection::location().text(), db->databasePath());
        QCOMPARE(MainAppProbe::databasePath(*w), db->databasePath());
        QCOMPARE(caption(*w), QStringLiteral("＜接続データベース＞  MainDB.mdb"));
        // The count shows that the two records were read again from the previous database, not
        // merely that its path was restored.
        QCOMPARE(label(*w, "Label3"), QStringLiteral("2"));
        QVERIFY(!MainAppProbe::isAdding(*w));
    }

    void reconnectToAMovedDatabaseSaysSoOnce()
    {
        insertApplications(2);
        auto w = start();
        QVERIFY(w);
        const QString text = db->folder() + QStringLiteral("/notes.mdb");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        // With the file moved away, the previous path leads nowhere. The command fails on the
        // chosen text file first and then fails again on its way back.
        QVERIFY(QFile::rename(db->databasePath(), db->folder() + QStringLiteral("/moved.mdb")));

        pickers.queuePath(text);
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();

        // The first message is about the chosen file, the second about the previous database. A
        // third would mean that some part of the window still asked for the missing file.
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.texts().first(), QStringLiteral("形式不適合のため指定データベースに接続できませんでした。"));
        QVERIFY(messages.texts().last().contains(db->databasePath()));
        QCOMPARE(messages.shown().last().icon, Messages::Icon::Warning);
        // The window goes on with the template, as at start-up without a database.
        const QString templatePath = AppFolder(db->folder()).templateDatabase();
        QCOMPARE(Connection::location().text(), templatePath);
        QCOMPARE(MainAppProbe::databasePath(*w), templatePath);
        QCOMPARE(caption(*w), QStringLiteral("＜接続データベース＞  DBS.mdb"));
        QCOMPARE(label(*w, "Label3"), QStringLiteral("0"));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("0"));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("txt整理番号"))->text(), QString());

        // Nothing is left that asks the missing database for more.
        w->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
        w->findChild<QAction *>(QStringLiteral("mnuRecordAllreset"))->trigger();
        // Moving on and resetting the records must work on the template without adding to the two
        // messages above.
        QCOMPARE(messages.shown().size(), 2);
    }

    void withNoDatabaseLeftTheProgramEnds()
    {
        auto w = start();
        QVERIFY(w);
        const AppFolder folder(db->folder());
        QVERIFY(QDir().mkpath(QFileInfo(folder.templateDatabase()).absolutePath()));
        // These bytes form no SQLite database, so the last fallback fails too. The same file
        // serves below as the user's choice.
        QFile broken(folder.templateDatabase());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        QVERIFY(QFile::rename(db->databasePath(), db->folder() + QStringLiteral("/moved.mdb")));

        pickers.queuePath(folder.templateDatabase()); // not a database either
        messages.queueAnswer(Messages::Answer::Ok);   // not of the right form
        messages.queueAnswer(Messages::Answer::Ok);   // the previous one has gone
        messages.queueAnswer(Messages::Answer::Ok);   // the template cannot be opened
        messages.queueAnswer(Messages::Answer::No);   // choose an existing database: cancelled
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();

        QCOMPARE(messages.shown().size(), 4);
        // The texts are meant for the office; the word "Driver" would show that the database
        // layer's own error text got through.
        for (const QString &shown : messages.texts())
            QVERIFY2(!shown.contains(QStringLiteral("Driver")), qPrintable(shown));
        QVERIFY(!Connection::isOpen());
        // A window left open here would have no connection to work on.
        QVERIFY(!w->isVisible());
        // Closing wrote the settings as usual; the next start reports the missing database.
        QCOMPARE(SysIni::read(folder.settingsFile()).database, db->databasePath());
    }
};

QTEST_MAIN(TestDatabaseCommands)
#include "window_tst_DatabaseCommands.moc"
