#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "files/DatabaseAddress.h"
#include "support/FileBytes.h"
#include "support/PageDamage.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList g_warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings.append(message);
}

// A working database of a few hundred applications, written by the program's connection and
// left closed at path.
void writeApplications(TestDatabase &db, int count)
{
    QVERIFY(db.isValid());
    {
        // No handle is left when the connection closes, which Qt would warn about.
        QSqlDatabase connection = Connection::database();
        QVERIFY(connection.transaction());
        for (int id = 1; id <= count; ++id) {
            TestDatabase::insert(Schema::applications,
                                 {{"出願ID", id},
                                  {"整理番号", QStringLiteral("P2016-%1").arg(id, 4, 10, QLatin1Char('0'))},
                                  {"発明の名称", QStringLiteral("発明%1").arg(id)},
                                  {"備考", QString(300, u'記')}});
        }
        QVERIFY(connection.commit());
    }
    Connection::close();
}

enum class Fault { NotADatabase, MissingTable, MissingApplicationColumn, MissingAnnuityColumn, DamagedPages };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Connection::Verdict)

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void refusesUnusableFileWithItsReason_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("reasonNames");
        QTest::addColumn<Connection::Verdict>("verdict");
        // The start-up takes the quick check's verdict after the open; the refusal is the same.
        for (const auto &[verdict, when] : {std::pair{Connection::Verdict::AtOpen, "at the open"},
                                            std::pair{Connection::Verdict::Later, "later"}}) {
            QTest::addRow("text file, %s", when) << Fault::NotADatabase << QStringList{QStringLiteral("データベースではありません")} << verdict;
            QTest::addRow("no customers table, %s", when)
                << Fault::MissingTable << QStringList{QStringLiteral("表「顧客管理」がありません")} << verdict;
            QTest::addRow("applications without 備考, %s", when)
                << Fault::MissingApplicationColumn << QStringList{QStringLiteral("出願管理"), QStringLiteral("備考")} << verdict;
            QTest::addRow("annuities without 納付日, %s", when)
                << Fault::MissingAnnuityColumn << QStringList{QStringLiteral("年金管理"), QStringLiteral("納付日")} << verdict;
            QTest::addRow("8 pages zeroed, %s", when) << Fault::DamagedPages << QStringList{QStringLiteral("破損")} << verdict;
        }
    }
    void refusesUnusableFileWithItsReason()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, reasonNames);
        QFETCH(Connection::Verdict, verdict);
        TestDatabase db;
        const QString path = db.folder() + QStringLiteral("/faulty.mdb");
        switch (fault) {
        case Fault::NotADatabase: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("C:\\Data\\MainDB.mdb\r\n1\r\n").repeated(200));
            break;
        }
        case Fault::MissingTable:
        case Fault::MissingApplicationColumn:
        case Fault::MissingAnnuityColumn: {
            SideConnection side(path);
            QVERIFY(side.createEarlierTables());
            if (fault == Fault::MissingTable)
                QVERIFY(side.exec(QStringLiteral("DROP TABLE 顧客管理")));
            else if (fault == Fault::MissingApplicationColumn)
                QVERIFY(side.exec(QStringLiteral("ALTER TABLE 出願管理 DROP COLUMN 備考")));
            else
                QVERIFY(side.exec(QStringLiteral("ALTER TABLE 年金管理 DROP COLUMN 納付日")));
            break;
        }
        case Fault::DamagedPages:
            writeApplications(db, 300);
            QVERIFY(QFile::copy(db.databasePath(), path));
            QVERIFY(PageDamage::zeroPages(path, 20, 8));
            break;
        }

        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        QString reason;
        const bool opened = Connection::open(RegisterLocation::of(path), &reason, verdict) && Connection::takeVerdict(&reason);
        qInstallMessageHandler(previous);

        QVERIFY(!opened);
        QVERIFY(!Connection::isOpen());
        for (const QString &name : reasonNames)
            QVERIFY2(reason.contains(name), qPrintable(reason));
        // Closing a refused file leaves no query or handle behind that Qt would warn about.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));

        // The next file opens as usual.
        QVERIFY2(Connection::open(RegisterLocation::of(db.databasePath()), &reason), qPrintable(reason));
    }

    // With its quick check left running, a file is only read until the check has passed it, and
    // one that needs writing at the open (here an index an earlier version lacked) waits for the
    // verdict there: a damaged file is refused before anything of it has changed.
    void aFileLeftBeingCheckedIsOnlyReadUntilItPasses_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("lacksIndex");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("pending");
        QTest::newRow("sound") << false << false << true << true;
        QTest::newRow("sound, lacking an index") << false << true << true << false;
        QTest::newRow("damaged") << true << false << true << true;
        QTest::newRow("damaged, lacking an index") << true << true << false << false;
    }
    void aFileLeftBeingCheckedIsOnlyReadUntilItPasses()
    {
        QFETCH(bool, damaged);
        QFETCH(bool, lacksIndex);
        QFETCH(bool, opens);
        QFETCH(bool, pending);
        TestDatabase db;
        writeApplications(db, 300);
        const QString path = db.folder() + QStringLiteral("/checked.mdb");
        QVERIFY(QFile::copy(db.databasePath(), path));
        if (lacksIndex) {
            SideConnection side(path);
            QVERIFY(side.exec(QStringLiteral("DROP INDEX idx_int_docket")));
            // Packed again, so that the damaged pages below hold rows, not free space.
            QVERIFY(side.exec(QStringLiteral("VACUUM")));
        }
        if (damaged)
            QVERIFY(PageDamage::zeroPages(path, 20, 8));
        const QByteArray before = fileBytes(path);

        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        QString reason;
        const bool opened = Connection::open(RegisterLocation::of(path), &reason, Connection::Verdict::Later);
        QCOMPARE(opened, opens);
        if (opened) {
            QSqlQuery write(Connection::database());
            const bool written = write.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = 'x' WHERE 出願ID = 1"));
            QCOMPARE(written, !pending);
            if (pending) {
                constexpr int sqliteReadOnly = 8;
                QCOMPARE(write.lastError().nativeErrorCode().toInt() & 0xff, sqliteReadOnly);
                QCOMPARE(fileBytes(path), before);
            }
        }
        const bool passed = opened && Connection::takeVerdict(&reason);
        qInstallMessageHandler(previous);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));

        QCOMPARE(passed, !damaged);
        QCOMPARE(Connection::isOpen(), !damaged);
        if (damaged) {
            QVERIFY2(reason.startsWith(QStringLiteral("データベースが破損しています。")), qPrintable(reason));
            QCOMPARE(fileBytes(path), before);
            return;
        }
        QCOMPARE(TestDatabase::scalar("select count(*) from sqlite_master where name = 'idx_int_docket'").toInt(), 1);
        QSqlQuery write(Connection::database());
        QVERIFY2(write.exec(QStringLiteral("UPDATE 出願管理 SET 備考 = 'y' WHERE 出願ID = 1")), qPrintable(write.lastError().text()));
    }

    // Another program writing is waited for; one that writes for longer than the wait is told
    // as busy, never as a file that is no database.
    void aDatabaseBeingWrittenIsWaitedForOrToldAsBusy_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a store of a moment") << 1.0 << true;
        // 0: the writer holds its lock until the open has given up waiting.
        QTest::newRow("a writer that holds on") << 0.0 << false;
    }
    void aDatabaseBeingWrittenIsWaitedForOrToldAsBusy()
    {
        QFETCH(double, seconds);
        QFETCH(bool, opens);
        TestDatabase db;
        QVERIFY(db.isValid());
        Connection::close();
        QProcess writer;
        writer.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3, sys, time\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('BEGIN EXCLUSIVE')\n"
                                     "print('held', flush=True)\n"
                                     "if float(sys.argv[2]) > 0: time.sleep(float(sys.argv[2]))\n"
                                     "else: sys.stdin.read()\n"
                                     "c.execute('COMMIT')\n"),
                      db.databasePath(), QString::number(seconds)});
        QVERIFY(writer.waitForReadyRead(10000));
        QString error;
        QCOMPARE(Connection::open(RegisterLocation::of(db.databasePath()), &error), opens);
        if (!opens) {
            QVERIFY2(error.contains(QStringLiteral("書き込み中")), qPrintable(error));
            QVERIFY2(!error.contains(QStringLiteral("データベースではありません")), qPrintable(error));
        }
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(20000));
        QCOMPARE(writer.exitCode(), 0);
    }

    // What a desk is told when a server register cannot be opened: one sentence each, and no
    // connection left behind.
    void serverRefusalsAreOneSentenceEach_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("told");
        const QString folder = serverFolder();
        QTest::newRow("password in the address") << "postgresql://user:secret@/register?host=/tmp" << "パスワードはアドレスに書かず";
        QTest::newRow("unknown parameter") << "postgresql://user@/register?options=-c" << "使えない指定";
        QTest::newRow("parameter that would add another") << "postgresql://user@/register?sslmode=require%20host=evil" << "使えない文字";
        QTest::newRow("no database name") << "postgresql://user@host/" << "データベース名がありません";
        QTest::newRow("unreachable server") << "postgresql://user@/register?host=/nonexistent-folder&connect_timeout=2" << "に接続できません";
        if (folder.isEmpty())
            return;
        QTest::newRow("missing database") << QStringLiteral("postgresql://harvelon@/no_such_register?host=%1").arg(folder)
                                          << "データベース「no_such_register」がありません";
        QTest::newRow("refused login") << QStringLiteral("postgresql://no_such_role@/postgres?host=%1").arg(folder) << "ログインを拒否";
        QTest::newRow("database without the tables") << QStringLiteral("postgresql://harvelon@/postgres?host=%1").arg(folder)
                                                     << "Harvelonのデータベースではありません";
    }
    void serverRefusalsAreOneSentenceEach()
    {
        QFETCH(QString, address);
        QFETCH(QString, told);
        QString error;
        QVERIFY(!Connection::open(RegisterLocation::of(address), &error));
        QVERIFY2(error.contains(told), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("secret")));
        QVERIFY(!Connection::isOpen());
    }

    // The server, not the settings, decides whether a desk may write.
    void aRoleWithoutWritesWorksAsAViewer()
    {
        if (serverFolder().isEmpty())
            QSKIP("no test server");
        QString name;
        const QString address = openNewRegister(&name);
        QVERIFY(!address.isEmpty());
        const QString reader = QStringLiteral("reader_") + QUuid::createUuid().toString(QUuid::Id128);
        QString error;
        QVERIFY(Connection::writeRefusal().isEmpty());
        QSqlQuery query(Connection::database());
        for (const QString &sql : {QStringLiteral("CREATE ROLE %1 LOGIN").arg(reader),
                                   QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader),
                                   QStringLiteral("GRANT UPDATE ON 出願管理 TO %1").arg(reader)})
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        Connection::close();

        QVERIFY2(Connection::open(RegisterLocation::of(QString(address).replace(QStringLiteral("//harvelon@"), QStringLiteral("//%1@").arg(reader))), &error),
                 qPrintable(error));
        QVERIFY2(Connection::writeRefusal().contains(reader) && Connection::writeRefusal().contains(QStringLiteral("閲覧モード")),
                 qPrintable(Connection::writeRefusal()));
        QVERIFY(Connection::location().forPeople().startsWith(name));
        Connection::close();
        TestServer::dropDatabase(name);
        QVERIFY(TestServer::runAsAdministrator(QStringLiteral("DROP ROLE %1").arg(reader), &error));
    }

    // A server that goes away in the middle of the work: while it does not answer, a store
    // fails with the reason, stores nothing and keeps the change pending; once it answers
    // again, the next store connects anew by itself and stores the change.
    void aLostServerConnectionStoresNothingThenReconnects()
    {
        if (serverFolder().isEmpty())
            QSKIP("no test server");
        QString name;
        const QString address = openNewRegister(&name);
        QVERIFY(!address.isEmpty());
        QString error;
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"発明の名称", "元の名称"}});
        auto rows = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY(rows);
        QVERIFY(TestServer::runAsAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name), &error));
        QVERIFY(TestServer::runAsAdministrator(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(name), &error));
        rows->setValue(QStringLiteral("発明の名称"), QStringLiteral("新しい名称"));
        QVERIFY(!rows->update(&error));
        QVERIFY2(error.contains(QStringLiteral("サーバーに接続できません。")), qPrintable(error));
        QVERIFY(rows->hasPendingChanges());

        QVERIFY(TestServer::runAsAdministrator(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name), &error));
        QVERIFY2(rows->update(&error), qPrintable(error));
        QVERIFY(!rows->hasPendingChanges());
        QCOMPARE(TestDatabase::scalar("select 発明の名称 from 出願管理").toString(), QStringLiteral("新しい名称"));

        // Reading, too, goes on after the server dropped the connection.
        QVERIFY(TestServer::runAsAdministrator(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(name), &error));
        auto again = RowSet::open(Connection::name, {QStringLiteral("select * FROM 出願管理"), Schema::applications}, &error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->text(QStringLiteral("発明の名称")), QStringLiteral("新しい名称"));
        again.reset();
        rows.reset();
        Connection::close();
        TestServer::dropDatabase(name);
    }

private:
    // A new register on the test server, opened as the program's connection; empty (and the
    // reason in the log) when it cannot be made or opened.
    static QString openNewRegister(QString *name)
    {
        QString error;
        const QString address = TestServer::createRegister(name, &error);
        if (address.isEmpty() || !Connection::open(RegisterLocation::of(address), &error)) {
            qWarning() << "test register:" << error;
            return QString();
        }
        return address;
    }
    static QString serverFolder()
    {
        const QString server = qEnvironmentVariable("HARVELON_TEST_SERVER");
        const auto address = DatabaseAddress::parse(server, nullptr);
        return server.isEmpty() || !address ? QString() : address->host();
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_Connection.moc"
