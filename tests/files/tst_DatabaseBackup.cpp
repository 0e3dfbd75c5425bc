/*
 * Runs DatabaseBackup against real SQLite files in a temporary register. The tests make a copy,
 * then open it over a separate connection to see what it holds, and list the folders to see that
 * nothing else was left there. They cover a copy during an open transaction, a target that is a
 * link, copies that must fail without touching the target, and the comparison of two paths.
 */
#include "data/Connection.h"
#include "data/Schema.h"
#include "files/DatabaseBackup.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <limits>
#include <unistd.h>

namespace {

// A query on a database file other than the program's connection.
QVariant scalarIn(const QString &path, const QString &sql)
{
    // One fixed connection name is enough because the connection is removed again before
    // returning; calls must not overlap.
    const QString name = QStringLiteral("inspect");
    QVariant value;
    {
        // The inner block destroys the query and the database handle before removeDatabase(),
        // which Qt requires: removing a connection still in use warns and leaves its queries
        // invalid.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // A failed open or statement leaves the value invalid, which toInt() turns into 0 and
        // toString() into an empty string, so callers that expect a nonzero count or "ok" still
        // fail.
        if (db.open() && query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are included so that a temporary or journal file left behind under
    // a dotted name shows up too. Subfolders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    void copyHoldsTheLastCommitWhileTheDatabaseIsInUse()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id = 1; id <= 3; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}});
        const QString target = db.folder() + QStringLiteral("/copy.mdb");
        writeFile(target, "an older file of that name");

        // The program's connection is in the middle of a store.
        QSqlDatabase connection = Connection::database();
        // The fourth row stays uncommitted while the copy is made. The copy must therefore hold 3
        // rows, not 4, and must succeed despite the open transaction.
        QVERIFY(connection.transaction());
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}});
        QString error;
        const bool copied = DatabaseBackup::copy(db.databasePath(), target, &error);
        // Rolled back before the result is checked, because a failing QVERIFY returns at once and
        // would leave the transaction open.
        QVERIFY(connection.rollback());

        QVERIFY2(copied, qPrintable(error));
        QCOMPARE(scalarIn(target, QStringLiteral("SELECT count(*) FROM 出願管理")).toInt(), 3);
        // A second table is compared with the live database, so a copy that carried over only the
        // applications would not pass.
        QCOMPARE(scalarIn(target, QStringLiteral("SELECT count(*) FROM 中間処理テンプ")),
                 TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM 中間処理テンプ")));
        QCOMPARE(scalarIn(target, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Beside the database in use lies only its lock.
        QCOMPARE(filesIn(db.folder() + QStringLiteral("/Data")), (QStringList{QStringLiteral("MainDB.mdb"), QStringLiteral("MainDB.mdb.lock")}));
        QCOMPARE(filesIn(db.folder()), QStringList{QStringLiteral("copy.mdb")});
    }

    void replacedFileKeepsItsLinkAndPermissions()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}});
        const QDir folder(db.folder());
        const QString file = folder.filePath(QStringLiteral("weekly.mdb"));
        const QString link = folder.filePath(QStringLiteral("latest.mdb"));
        writeFile(file, "last week");
        // On Unix, Qt reports the current user's rights as the User flags besides the Owner flags,
        // so both are set here for the exact comparison at the end.
        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                          | QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(file, shared));
        QVERIFY(QFile::link(file, link));

        QString error;
        // The copy is given the link, not the file. Replacing the link itself would leave last
        // week's text in weekly.mdb, so the row count is read from the file behind it.
        QVERIFY2(DatabaseBackup::copy(db.databasePath(), link, &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(scalarIn(file, QStringLiteral("SELECT count(*) FROM 出願管理")).toInt(), 1);
        QCOMPARE(QFile::permissions(file), shared);
    }

    void failedCopyLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("disk full, older backup in place") << false << true;
        QTest::newRow("disk full, no file yet") << false << false;
        QTest::newRow("damaged source, older backup in place") << true << true;
    }
    void failedCopyLeavesTheTargetAsItWas()
    {
        QFETCH(bool, damaged);
        QFETCH(bool, targetExists);
        TestDatabase db;
        QVERIFY(db.isValid());
        // A long text runs over several overflow pages at the end of the file; a count of the
        // rows reads none of them, so only a check of the copy sees that they are damaged.
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"備考", QString(12000, u'x')}});
        // Closed so that the file can be altered directly, with no connection of the program still
        // holding it open.
        Connection::close();
        if (damaged) {
            QFile file(db.databasePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 pageSize = 4096;
            QVERIFY(file.size() >= 4 * pageSize);
            // Zeroes the last page but one. In a file of 4 pages, 16384 bytes, that is bytes 8192
            // to 12287, which leaves the header page and the file size as they were.
            QVERIFY(file.seek(file.size() - 2 * pageSize));
            QCOMPARE(file.write(QByteArray(pageSize, '\0')), pageSize);
        }
        const QString folder = db.folder() + QStringLiteral("/backups");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/MainDB20261215.mdb");
        const QByteArray older = "the backup of yesterday";
        if (targetExists)
            writeFile(target, older);

        QString error;
        bool copied = true;
        {
            // In the disk-full rows no file may grow past 8192 bytes, two pages of 4096, which is
            // less than the database needs. The damaged row gets no effective limit, so its
            // failure can come only from the damage. The block ends the limit before the results
            // are examined.
            FileSizeLimit disk(damaged ? std::numeric_limits<qint64>::max() : 8192);
            QVERIFY(disk.isActive());
            copied = DatabaseBackup::copy(db.databasePath(), target, &error);
        }
        QVERIFY(!copied);
        QVERIFY(!error.isEmpty());
        // Damage that the copy's reads pass over is caught by the check of the copy.
        QCOMPARE(error.startsWith(QStringLiteral("コピーが壊れています")), damaged);
        // Existence is compared first: a failed copy may neither remove an older backup nor leave
        // a partial file where none was.
        QCOMPARE(QFile::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(fileBytes(target), older);
        // The listing also catches a partly written file left beside the target under another
        // name.
        QCOMPARE(filesIn(folder), targetExists ? QStringList{QStringLiteral("MainDB20261215.mdb")} : QStringList{});
    }

    void sameFile_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("one name") << "Data/MainDB.mdb" << "Data/MainDB.mdb" << true;
        QTest::newRow("spelled through ..") << "Data/MainDB.mdb" << "Data/source/../MainDB.mdb" << true;
        QTest::newRow("symbolic link") << "Data/MainDB.mdb" << "link.mdb" << true;
        // A hard link has a path of its own that resolves to no other, so only the identity of the
        // file on disk can show that both names are one.
        QTest::newRow("hard link") << "Data/MainDB.mdb" << "hard.mdb" << true;
        QTest::newRow("other file") << "Data/MainDB.mdb" << "Data/source/DBS.mdb" << false;
        // Neither path exists yet, so there is no file to identify and the answer must come from
        // the names: "Data/./new.mdb" reduces to "Data/new.mdb".
        QTest::newRow("new name, same place") << "Data/new.mdb" << "Data/./new.mdb" << true;
        QTest::newRow("new names") << "Data/new.mdb" << "Data/other.mdb" << false;
    }
    void sameFile()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        TestDatabase db;
        QVERIFY(db.isValid());
        const QDir folder(db.folder());
        QVERIFY(folder.mkpath(QStringLiteral("Data/source")));
        writeFile(folder.filePath(QStringLiteral("Data/source/DBS.mdb")), "template");
        QVERIFY(QFile::link(db.databasePath(), folder.filePath(QStringLiteral("link.mdb"))));
        // QFile::link() makes symbolic links on Unix, so the hard link needs the system call.
        QCOMPARE(::link(QFile::encodeName(db.databasePath()).constData(),
                        QFile::encodeName(folder.filePath(QStringLiteral("hard.mdb"))).constData()),
                 0);
        QCOMPARE(DatabaseBackup::sameFile(folder.filePath(a), folder.filePath(b)), same);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_DatabaseBackup.moc"
