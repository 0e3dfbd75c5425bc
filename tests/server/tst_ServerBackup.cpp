#include "files/DatabaseAddress.h"
#include "server/ServerBackup.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>

// The backup of a server's register: a custom-format dump that PostgreSQL's own pg_restore
// reads, and a failure that names pg_dump's reason and leaves the target as it was.
class TestServerBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString pgRestore()
    {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
        return found.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin/pg_restore") : found;
    }

private slots:
    void dumpIsReadByPgRestore()
    {
        if (qEnvironmentVariableIsEmpty("HARVELON_TEST_SERVER"))
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        QString name, error;
        const QString address = TestServer::createRegister(&name, &error);
        QVERIFY2(!address.isEmpty(), qPrintable(error));
        const auto drop = qScopeGuard([&name] { TestServer::dropDatabase(name); });
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("filler"));
            DatabaseAddress::parse(address, nullptr)->applyTo(db);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO 出願管理 (出願ID, 整理番号) VALUES (1, 'DUMPED-1')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("filler"));

        const QString target = ServerBackup::datedName(RegisterLocation::of(address), m_dir.path(), QDate(2026, 12, 15));
        QCOMPARE(QFileInfo(target).fileName(), name + QStringLiteral("20261215.dump"));
        QList<qint64> told;
        QVERIFY2(ServerBackup::write(RegisterLocation::of(address), target, &error, [&told](qint64 written) {
            told.append(written);
            return true;
        }),
                 qPrintable(error));
        // The progress is told the bytes as they come, the last time all of them.
        QVERIFY(!told.isEmpty());
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        QCOMPARE(told.last(), QFileInfo(target).size());

        QProcess list;
        list.start(pgRestore(), {QStringLiteral("--list"), target});
        QVERIFY(list.waitForFinished(60000));
        QCOMPARE(list.exitCode(), 0);
        const QString contents = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(contents.contains(QStringLiteral("TABLE DATA public 出願管理")), qPrintable(contents));
        // The rows are in it too, as pg_restore gives them back as statements.
        QProcess script;
        script.start(pgRestore(), {QStringLiteral("--data-only"), QStringLiteral("--file=-"), target});
        QVERIFY(script.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(script.readAllStandardOutput()).contains(QStringLiteral("DUMPED-1")));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
        QFile::remove(target);
    }

    // 中止 ends pg_dump at once: the earlier backup of the name stands and nothing is left beside it.
    void stoppingWritesNothing()
    {
        if (qEnvironmentVariableIsEmpty("HARVELON_TEST_SERVER"))
            QSKIP("no test server (HARVELON_TEST_SERVER)");
        QString name, error;
        const QString address = TestServer::createRegister(&name, &error);
        QVERIFY2(!address.isEmpty(), qPrintable(error));
        const auto drop = qScopeGuard([&name] { TestServer::dropDatabase(name); });
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("earlier.dump"));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
        earlier.close();

        int asked = 0;
        bool stopped = false;
        QVERIFY(!ServerBackup::write(RegisterLocation::of(address), target, &error, [&asked](qint64) { return ++asked < 2; }, &stopped));
        QVERIFY(stopped);
        QCOMPARE(asked, 2);
        QVERIFY2(error.contains(QStringLiteral("中止")), qPrintable(error));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier backup"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("earlier.dump")});
    }

    void failureTellsWhyAndKeepsTheTarget()
    {
        // No server listens in a folder that does not exist.
        const QString address = QStringLiteral("postgresql://nobody@/harvelon?host=") + m_dir.filePath(QStringLiteral("no-server"));
        const QString target = m_dir.filePath(QStringLiteral("earlier.dump"));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier backup");
        earlier.close();

        QString error;
        QVERIFY(!ServerBackup::write(RegisterLocation::of(address), target, &error));
        QVERIFY2(error.contains(QStringLiteral("\n詳細: ")) && error.contains(QStringLiteral("no-server")), qPrintable(error));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier backup"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("earlier.dump")});
    }
};

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_ServerBackup.moc"
