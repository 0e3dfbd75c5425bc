#include "app/DatabaseFileName.h"
#include "customers/gui/MainCus.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "files/DatabaseAddress.h"
#include "support/MainAppProbe.h"
#include "support/MainWindowFixture.h"
#include "support/TestServer.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#define NEEDS_SERVER()                                                                                                 \
    if (qEnvironmentVariableIsEmpty("HARVELON_TEST_SERVER"))                                                        \
    QSKIP("no test server (HARVELON_TEST_SERVER)")

// The main window on a register of a PostgreSQL server: reached through the database commands
// and at start-up, named by its database and server, and working as a viewer when the server
// grants the signed-in role no writes.
class TestServerRegister : public QObject, MainWindowFixture
{
    Q_OBJECT

    QStringList m_databases;
    QStringList m_roles;

    static QString caption(MainApp &w) { return w.findChild<QGroupBox *>(QStringLiteral("Frame2"))->title(); }
    static QString label(MainApp &w, const char *name) { return w.findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    // Runs sql on the database at address as the test server's superuser.
    static bool exec(const QString &address, const QString &sql)
    {
        const QString name = QStringLiteral("admin-") + QUuid::createUuid().toString();
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            DatabaseAddress::parse(address, nullptr)->applyTo(db);
            QSqlQuery query(db);
            ok = db.open() && query.exec(sql);
            if (!ok)
                qWarning() << db.lastError().text() << query.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    // A new database on the test server; a register with `applications` rows when asked.
    QString serverDatabase(bool withRegister, int applications = 0)
    {
        QString name, error;
        const QString address = withRegister ? TestServer::createRegister(&name, &error) : TestServer::createDatabase(&name, &error);
        if (address.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return QString();
        }
        m_databases.append(name);
        for (int id = 1; id <= applications; ++id) {
            if (!exec(address, QStringLiteral("INSERT INTO 出願管理 (出願ID, 整理番号) VALUES (%1, 'S-%1')").arg(id)))
                return QString();
        }
        return address;
    }

private slots:
    void init()
    {
        QVERIFY(reset());
    }

    void cleanup()
    {
        Connection::close();
        db.reset();
        for (const QString &name : std::as_const(m_databases))
            TestServer::dropDatabase(name);
        m_databases.clear();
        QString error;
        for (const QString &role : std::as_const(m_roles)) {
            if (!TestServer::runAsAdministrator(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role), &error))
                qWarning("%s", qPrintable(error));
        }
        m_roles.clear();
    }

    void switchToAServerRegisterAndBack()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(true, 2);
        QVERIFY(!address.isEmpty());
        const QString shown = DatabaseAddress::parse(address, nullptr)->shown();
        const QString file = db->databasePath();
        const AppFolder folder(db->folder());
        {
            auto w = start();
            QVERIFY(w);
            pickers.queuePath(address);
            w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();

            QVERIFY(pickers.requests().last().acceptsAddress);
            QVERIFY(Connection::location().isServer());
            QCOMPARE(caption(*w), DatabaseFileName::caption(shown));
            QCOMPARE(label(*w, "Label8"), QStringLiteral("2"));
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.texts().first().contains(shown));
            QVERIFY(!messages.texts().first().contains(QStringLiteral("postgresql://")));
            w->close();
        }
        // The address is kept as a path is, and the next start connects to the server.
        QCOMPARE(SysIni::read(folder.settingsFile()).database, address);
        messages.clear();
        auto w = std::make_unique<MainApp>(folder);
        QVERIFY(w->startUp());
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(MainAppProbe::databasePath(*w), address);
        QCOMPARE(caption(*w), DatabaseFileName::caption(shown));

        pickers.queuePath(file);
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        QVERIFY(!Connection::location().isServer());
        QCOMPARE(Connection::location().text(), file);
        QCOMPARE(caption(*w), DatabaseFileName::caption(QStringLiteral("MainDB.mdb")));
        QCOMPARE(label(*w, "Label8"), QStringLiteral("0"));
    }

    void backupOfAServerRegisterIsADatedDumpInTheChosenFolder()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(true, 1);
        QVERIFY(!address.isEmpty());
        auto w = startOn(address);
        QVERIFY(w);
        QTemporaryDir target;
        pickers.queuePath(target.path());
        w->findChild<QAction *>(QStringLiteral("mnudataReplica"))->trigger();

        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(u'\n')));
        const QString database = DatabaseAddress::parse(address, nullptr)->database();
        QFile dump(target.filePath(database + QStringLiteral("20261215.dump")));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QCOMPARE(dump.read(5), QByteArray("PGDMP"));
    }

    // The backup runs under a progress dialog whose 中止 ends pg_dump and leaves nothing.
    void stoppedBackupLeavesNothing()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(true, 1);
        QVERIFY(!address.isEmpty());
        auto w = startOn(address);
        QVERIFY(w);
        QTemporaryDir target;
        pickers.queuePath(target.path());
        bool cancelled = false;
        QTimer stopper;
        stopper.setInterval(0);
        connect(&stopper, &QTimer::timeout, w.get(), [w = w.get(), &cancelled] {
            auto *dialog = w->findChild<QProgressDialog *>(QStringLiteral("ConversionProgress"));
            if (dialog && dialog->isVisible() && !cancelled) {
                cancelled = true;
                dialog->cancel();
            }
        });
        stopper.start();
        w->findChild<QAction *>(QStringLiteral("mnudataReplica"))->trigger();
        stopper.stop();

        QVERIFY(cancelled);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("バックアップを中止しました。何も書き込んでいません。")});
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!w->findChild<QProgressDialog *>(QStringLiteral("ConversionProgress")));
    }

    void switchToADatabaseOfAnotherProgramIsRefused()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(false);
        QVERIFY(!address.isEmpty());
        QVERIFY(exec(address, QStringLiteral("CREATE TABLE unrelated (x int)")));
        auto w = start();
        QVERIFY(w);
        pickers.queuePath(address);
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, Messages::Icon::Warning);
        QVERIFY(messages.texts().first().contains(QStringLiteral("Harvelonのデータベースではありません")));
        QCOMPARE(Connection::location().text(), db->databasePath());
        QCOMPARE(caption(*w), DatabaseFileName::caption(QStringLiteral("MainDB.mdb")));
    }

    void createOnAServerMakesTheRegisterAndStartsAnApplication()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(false);
        QVERIFY(!address.isEmpty());
        auto w = start();
        QVERIFY(w);
        pickers.queuePath(address);
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();

        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(u'\n')));
        QVERIFY(Connection::location().isServer());
        QCOMPARE(MainAppProbe::databasePath(*w), address);
        QVERIFY(MainAppProbe::isAdding(*w));
        // The usual templates came with the tables.
        QSqlQuery query(Connection::database());
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM 中間処理テンプ")) && query.next());
        QVERIFY(query.value(0).toInt() > 0);

        // A register already there is refused, and the one in use stays.
        messages.clear();
        pickers.queuePath(address);
        w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        w->findChild<QAction *>(QStringLiteral("mnuCreatedata"))->trigger();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("既に表があります")));
        QCOMPARE(Connection::location().text(), address);
    }

    void unreachableServerAtStartUpOffersToTryAgain()
    {
        const AppFolder folder(db->folder());
        const QString address = QStringLiteral("postgresql://nobody@/harvelon?host=") + db->folder() + QStringLiteral("/no-server");
        QVERIFY(SysIni::write(folder.settingsFile(), address, 0, nullptr));
        messages.queueAnswer(Messages::Answer::Yes); // try again
        messages.queueAnswer(Messages::Answer::No);  // go on without it
        MainApp w(folder);
        QVERIFY(w.startUp());

        QCOMPARE(messages.shown().size(), 2);
        for (const Messages::Message &message : messages.shown()) {
            QCOMPARE(message.buttons, Messages::Buttons::YesNo);
            QVERIFY(message.text.contains(QStringLiteral("harvelon（")));
            QVERIFY(!message.text.contains(QStringLiteral("postgresql://")));
        }
        // Without the server the program goes on as without its file: the template, then the
        // create command (cancelled here).
        QCOMPARE(Connection::location().text(), folder.templateDatabase());
        QCOMPARE(pickers.requests().size(), 1);
        QCOMPARE(pickers.requests().first().title, QStringLiteral("新規データベースの作成"));
    }

    void aRoleWithoutWritesWorksAsAViewer()
    {
        NEEDS_SERVER();
        const QString address = serverDatabase(true, 1);
        QVERIFY(!address.isEmpty());
        const QString role = QStringLiteral("reader_") + QUuid::createUuid().toString(QUuid::Id128);
        QVERIFY(exec(address, QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)));
        m_roles.append(role);
        QVERIFY(exec(address, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)));
        QUrl url(address);
        url.setUserName(role);

        auto w = startOn(url.toString()); // administrator
        QVERIFY(w);

        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text, Connection::writeRefusal());
        QVERIFY(messages.texts().first().contains(role));
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】"));
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuAlldelete"))->isEnabled());
        QCOMPARE(label(*w, "Label8"), QStringLiteral("1"));
        // The customer window offers nothing the role may not do.
        MainCus *customers = MainCus::open(w.get());
        QVERIFY(customers);
        for (const char *name : {"cmdAdd", "cmdUpdate", "cmdCancel", "cmdDelete", "Command7"})
            QVERIFY2(!customers->findChild<QPushButton *>(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(customers->findChild<QLabel *>(QStringLiteral("Label30"))->isVisible());
        QCOMPARE(messages.shown().size(), 1);
        customers->close();

        w->findChild<QAction *>(QStringLiteral("mnu_modechange"))->trigger();
        QCOMPARE(messages.shown().size(), 2);
        QCOMPARE(messages.shown().last().icon, Messages::Icon::Warning);
        QVERIFY(messages.texts().last().contains(Connection::writeRefusal()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【閲覧者モード】"));

        // Back on a file the rights are the file's again.
        pickers.queuePath(db->databasePath());
        w->findChild<QAction *>(QStringLiteral("mnuFailData"))->trigger();
        QVERIFY(Connection::writeRefusal().isEmpty());
        w->findChild<QAction *>(QStringLiteral("mnu_modechange"))->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("Harvelon 【管理者モード】"));
        w->close();
        Connection::close();
        QVERIFY(exec(address, QStringLiteral("DROP OWNED BY %1").arg(role)));
    }
};

QTEST_MAIN(TestServerRegister)
#include "window_tst_ServerRegister.moc"
