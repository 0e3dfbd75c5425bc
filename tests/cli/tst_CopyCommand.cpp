#include "CliRun.h"
#include "cli/CopyCommand.h"
#include "data/Connection.h"
#include "data/DatabaseCatalog.h"
#include "data/OwnConnection.h"
#include "data/Schema.h"
#include "files/RegisterLocation.h"
#include "files/SqlName.h"
#include "server/ServerRegister.h"
#include "support/FileBytes.h"
#include "support/ServerDatabase.h"
#include "support/SideConnection.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

CliRun runCli(const QStringList &arguments)
{
    return CliRun::call(QStringList{QStringLiteral("copy")} + arguments);
}

// Every row of every table of a file, key and version included, in key order, each value
// marked null or given as its text: what a copy there and back must keep to the letter.
QStringList rowsOf(const QString &path)
{
    SideConnection file(path);
    QStringList rows;
    for (const Schema::Table &table : Schema::tables()) {
        QSqlQuery query(file.database());
        const QString key = SqlName::quoted(Schema::keyOf(table.name));
        if (!query.exec(QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(key, SqlName::quoted(table.name)))) {
            qWarning() << query.lastError().text();
            return {};
        }
        while (query.next()) {
            QStringList values{table.name};
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
            rows.append(values.join(u'|'));
        }
    }
    return rows;
}

QStringList counters(const QString &path)
{
    SideConnection file(path);
    QSqlQuery query(file.database());
    QStringList rows;
    if (!query.exec(QStringLiteral("SELECT name, seq FROM sqlite_sequence WHERE seq > 0 ORDER BY name")))
        return {query.lastError().text()};
    while (query.next())
        rows.append(query.value(0).toString() + u'=' + query.value(1).toString());
    return rows;
}

// Tables and the rows of each, as a refused target must still hold them.
QStringList tablesOnServer(const QString &address)
{
    OwnConnection server(QStringLiteral("test-target"));
    QString error;
    if (!server.openServer(RegisterLocation::of(address), &error))
        return {error};
    const std::optional<QStringList> tables = DatabaseCatalog::tables(server.database(), &error);
    if (!tables)
        return {error};
    QStringList shown;
    for (const QString &table : *tables) {
        QSqlQuery count(server.database());
        count.exec(QStringLiteral("SELECT count(*) FROM %1").arg(SqlName::quoted(table, SqlDialect::Postgres)));
        shown.append(table + u'=' + (count.next() ? count.value(0).toString() : count.lastError().text()));
    }
    shown.sort();
    return shown;
}

} // namespace

class TestCopyCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Dates, nulls, quotes and case; a raised version; and keys given and then deleted, so
        // that each counter stands above the highest key left.
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "A-1"}, {"出願日", "2021/1/5"}, {"発明の名称", "O'Brien の発明"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "b-2"}, {"出願日", QVariant()}, {"備考", "一行目\n二行目"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 3}, {"整理番号", "C-3"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "A-1"}, {"内容", "拒絶理由通知"}, {"期限日", "2024/4/5"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "A-1"}, {"納付期限日", "2025/1/5"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", "A-1"}, {"納付期限日", "2026/1/5"}});
        QSqlQuery change(Connection::database());
        QVERIFY(change.exec(QStringLiteral("UPDATE 出願管理 SET rowversion = 7 WHERE 整理番号 = 'A-1'")));
        QVERIFY(change.exec(QStringLiteral("DELETE FROM 出願管理 WHERE 整理番号 = 'C-3'")));
        QVERIFY(change.exec(QStringLiteral("DELETE FROM 年金管理 WHERE 納付期限日 = '2026-01-05'")));
        Connection::close();
    }
    void cleanup() { m_db.reset(); }

    void fileToServerAndBackKeepsEveryRow()
    {
        if (!ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        const ServerDatabase server;
        QVERIFY(!server.address.isEmpty());
        const QString back = m_dir.filePath(QStringLiteral("back.mdb"));

        const CliRun there = runCli({m_db->databasePath(), server.address});
        QVERIFY2(there.exitCode == 0, qPrintable(there.errorOutput));
        QVERIFY(there.errorOutput.isEmpty());
        const QString report = QString::fromUtf8(there.output);
        QVERIFY2(report.contains(QStringLiteral("  出願管理: 2 rows\n")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("  年金管理: 1 rows\n")));
        QVERIFY(report.contains(QStringLiteral("  顧客管理: 0 rows\n")));

        const CliRun home = runCli({server.address, back});
        QVERIFY2(home.exitCode == 0, qPrintable(home.errorOutput));
        QCOMPARE(home.output.mid(home.output.indexOf('\n')), there.output.mid(there.output.indexOf('\n')));
        QCOMPARE(rowsOf(back), rowsOf(m_db->databasePath()));
        QCOMPARE(counters(back), counters(m_db->databasePath()));
        QCOMPARE(counters(back).join(u' '), QStringLiteral("中間処理テンプ=%1 中間処理管理=1 出願管理=3 年金管理=2")
                                                .arg(rowsOf(back).filter(QStringLiteral("中間処理テンプ|")).size()));

        // The server gives no key that the file had given, even one whose row was deleted.
        OwnConnection desk(QStringLiteral("test-desk"));
        QString error;
        QVERIFY2(desk.openServer(RegisterLocation::of(server.address), &error), qPrintable(error));
        QSqlQuery insert(desk.database());
        QVERIFY2(insert.exec(QStringLiteral("INSERT INTO \"出願管理\" (\"整理番号\") VALUES ('D-4') RETURNING \"rowid\"")) && insert.next(),
                 qPrintable(insert.lastError().text()));
        QCOMPARE(insert.value(0).toLongLong(), 4);
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO \"年金管理\" (\"整理番号\") VALUES ('D-4') RETURNING \"id\"")) && insert.next());
        QCOMPARE(insert.value(0).toLongLong(), 3);
    }

    // The server's notices while the tables are made ("… does not exist, skipping") are no
    // news to the user: the program's error output stays empty.
    void theServersNoticesStayOffTheErrorOutput()
    {
        if (!ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        const ServerDatabase server;
        QVERIFY(!server.address.isEmpty());
        const CliRun run = CliRun::of(QStringLiteral(HARVELON_CLI), {QStringLiteral("copy"), m_db->databasePath(), server.address});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        QCOMPARE(run.errorOutput, QString());
    }

    // Tables that the copying role may not even see still make the target a database in use:
    // the copy and a new register are refused, and the tables stay as they were.
    void tablesHiddenFromTheRoleMakeTheTargetInUse()
    {
        if (!ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        const ServerDatabase server;
        QVERIFY(!server.address.isEmpty());
        const QString copier = QStringLiteral("copier_") + QUuid::createUuid().toString(QUuid::Id128);
        OwnConnection administrator(QStringLiteral("test-administrator"));
        QString error;
        QVERIFY2(administrator.openServer(RegisterLocation::of(server.address), &error), qPrintable(error));
        QSqlQuery query(administrator.database());
        for (const QString &sql : {QStringLiteral("CREATE TABLE accounts (id integer)"), QStringLiteral("INSERT INTO accounts VALUES (1)"),
                                   QStringLiteral("CREATE ROLE %1 LOGIN").arg(copier),
                                   QStringLiteral("GRANT CREATE, USAGE ON SCHEMA public TO %1").arg(copier)})
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        const QString asCopier = QString(server.address).replace(QStringLiteral("//harvelon@"), QStringLiteral("//%1@").arg(copier));

        const CliRun run = runCli({m_db->databasePath(), asCopier});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errorOutput.contains(QStringLiteral("already holds tables (accounts)")), qPrintable(run.errorOutput));
        QVERIFY(!ServerRegister::create(RegisterLocation::of(asCopier), &error));
        QVERIFY2(error.contains(QStringLiteral("既に表があります")), qPrintable(error));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM accounts")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QVERIFY(!query.exec(QStringLiteral("SELECT 1 FROM \"出願管理\"")));
        QVERIFY(query.exec(QStringLiteral("DROP OWNED BY %1").arg(copier)) && query.exec(QStringLiteral("DROP ROLE %1").arg(copier)));
    }

    // A copy killed while it wrote the same file left its hidden file and journal: the next copy
    // to that name removes them and says so.
    void aKilledCopysFilesGoWithTheNextCopy()
    {
        const QString target = m_dir.filePath(QStringLiteral("copy.mdb"));
        const QString hidden = m_dir.filePath(QStringLiteral(".copy.mdb.0123456789ab.copying"));
        for (const QString &leftover : {hidden, hidden + QStringLiteral("-journal")}) {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        const CliRun run = runCli({m_db->databasePath(), target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
        QVERIFY2(run.errorOutput.contains(hidden), qPrintable(run.errorOutput));
        QVERIFY(!QFileInfo::exists(hidden));
        QVERIFY(!QFileInfo::exists(hidden + QStringLiteral("-journal")));
        QCOMPARE(rowsOf(target), rowsOf(m_db->databasePath()));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("existing file") << "register" << "existing" << "cannot copy to %2: a file of that name exists already";
        QTest::newRow("server holding tables") << "register" << "server register" << "cannot copy to %2: the database already holds tables";
        QTest::newRow("text file") << "text" << "new" << "cannot copy from %1: it is not a sound Harvelon register";
        QTest::newRow("missing file") << "missing" << "new" << "cannot copy from %1: there is no such file";
        QTest::newRow("earlier version") << "earlier" << "new" << "cannot copy from %1: table 顧客管理 has no column rowversion";
        QTest::newRow("empty server") << "empty server" << "new" << "cannot copy from %1: it is not a Harvelon register: 表「出願管理」がありません。";
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, reason);
        const bool needsServer = from.contains(QStringLiteral("server")) || to.contains(QStringLiteral("server"));
        if (needsServer && !ServerDatabase::available())
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        std::unique_ptr<ServerDatabase> server = needsServer ? std::make_unique<ServerDatabase>() : nullptr;
        QString error;
        const auto place = [&](const QString &what) -> QString {
            if (what == QStringLiteral("register"))
                return m_db->databasePath();
            if (what.endsWith(QStringLiteral("server")))
                return server->address;
            if (what == QStringLiteral("server register"))
                return ServerRegister::create(RegisterLocation::of(server->address), &error) ? server->address : error;
            const QString path = m_dir.filePath(what + QStringLiteral(".mdb"));
            if (what == QStringLiteral("existing") || what == QStringLiteral("text")) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write("not a register\n") < 0)
                    return file.errorString();
            }
            if (what == QStringLiteral("earlier")) {
                if (!QFile::copy(m_db->databasePath(), path))
                    return QStringLiteral("no copy");
                SideConnection file(path);
                if (!file.exec(QStringLiteral("ALTER TABLE 顧客管理 DROP COLUMN rowversion")))
                    return QStringLiteral("no earlier version");
            }
            return path;
        };
        const QString source = place(from);
        const QString target = place(to);
        const QStringList serverBefore = needsServer ? tablesOnServer(server->address) : QStringList();
        const QByteArray fileBefore = fileBytes(target);

        const CliRun run = runCli({source, target});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.isEmpty());
        // A register is named as people are shown it: a server's by its database and server.
        const QString expected = QStringLiteral("harvelon-cli: ")
                                 + reason.replace(QStringLiteral("%1"), RegisterLocation::of(source).forPeople())
                                       .replace(QStringLiteral("%2"), RegisterLocation::of(target).forPeople());
        QVERIFY2(run.errorOutput.startsWith(expected), qPrintable(run.errorOutput + QStringLiteral("\nexpected: ") + expected));
        // The target is as it was: the same file, no new file, the server's tables and rows.
        if (needsServer)
            QCOMPARE(tablesOnServer(server->address), serverBefore);
        if (!RegisterLocation::of(target).isServer()) {
            QCOMPARE(QFileInfo::exists(target), !fileBefore.isEmpty());
            QCOMPARE(fileBytes(target), fileBefore);
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QStringList{QStringLiteral(".*.copying*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("one") << QStringList{"a.mdb"};
        QTest::newRow("three") << QStringList{"a.mdb", "b.mdb", "c.mdb"};
        QTest::newRow("option") << QStringList{"--force", "a.mdb", "b.mdb"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.output.isEmpty());
        QVERIFY(run.errorOutput.endsWith(QString::fromUtf8(CopyCommand::usage())));
    }
};

QTEST_GUILESS_MAIN(TestCopyCommand)
#include "tst_CopyCommand.moc"
