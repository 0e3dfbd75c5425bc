#include "data/Connection.h"
#include "data/Schema.h"
#include "files/DatabaseBackup.h"
#include "files/RegisterLeftovers.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QString kTemporary = QStringLiteral("MainDB_temp.mdb");

QString besideDatabase(const TestDatabase &db, const QString &name)
{
    return QFileInfo(db.databasePath()).dir().filePath(name);
}

bool run(const QString &path, const QString &sql)
{
    sqlite3 *handle = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &handle) == SQLITE_OK
                    && sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok;
}

} // namespace

Q_DECLARE_METATYPE(Connection::Purpose)

class TestRegisterLeftovers : public QObject
{
    Q_OBJECT

private slots:
    // A temporary copy of the database is removed only when it holds the same rows value for
    // value, and only by a program that writes the database; a program that only reads names it.
    void aTemporaryCopyGoesOnlyWhenItsRowsAreTheSame_data()
    {
        QTest::addColumn<bool>("titlesChanged");
        QTest::addColumn<Connection::Purpose>("purpose");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("told");
        QTest::newRow("same rows, writing") << false << Connection::Purpose::Writing << true << "削除しました";
        QTest::newRow("same rows, reading") << false << Connection::Purpose::Reading << false << "不要なファイルです";
        QTest::newRow("titles changed, writing") << true << Connection::Purpose::Writing << false << "内容が異なります";
        QTest::newRow("titles changed, reading") << true << Connection::Purpose::Reading << false << "内容が異なります";
    }
    void aTemporaryCopyGoesOnlyWhenItsRowsAreTheSame()
    {
        QFETCH(bool, titlesChanged);
        QFETCH(Connection::Purpose, purpose);
        QFETCH(bool, removed);
        QFETCH(QString, told);
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id = 1; id <= 60; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"発明の名称", QStringLiteral("発明%1").arg(id)}});
        Connection::close();
        const QString temporary = besideDatabase(db, kTemporary);
        QString error;
        QVERIFY2(DatabaseBackup::copy(db.databasePath(), temporary, &error), qPrintable(error));
        // The same number of rows in every table, and the same tables: only the values differ.
        if (titlesChanged)
            QVERIFY(run(temporary, QStringLiteral("UPDATE 出願管理 SET 発明の名称 = 発明の名称 || '改' WHERE 出願ID <= 50")));

        QVERIFY2(Connection::open(RegisterLocation::of(db.databasePath()), &error, Connection::Verdict::AtOpen, purpose), qPrintable(error));
        QCOMPARE(!QFileInfo::exists(temporary), removed);
        QVERIFY2(Connection::leftoverReport().contains(told) && Connection::leftoverReport().contains(temporary),
                 qPrintable(Connection::leftoverReport()));
        Connection::close();
    }

    // What a killed copy into a file of the database's name leaves: found and removed by the
    // next program that writes the database, unless a copy is writing it still.
    void anUnfinishedCopyIsFoundAndRemoved_data()
    {
        QTest::addColumn<bool>("stillWritten");
        QTest::newRow("killed copy") << false;
        QTest::newRow("copy at work") << true;
    }
    void anUnfinishedCopyIsFoundAndRemoved()
    {
        QFETCH(bool, stillWritten);
        TestDatabase db;
        QVERIFY(db.isValid());
        Connection::close();
        const QString copy = besideDatabase(db, QStringLiteral(".MainDB.mdb.0123456789ab.copying"));
        QVERIFY(run(copy, QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1)")));
        // A copy at work is another program, in the middle of its transaction.
        QProcess writer;
        if (stillWritten) {
            writer.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sqlite3, sys, time\n"
                                         "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                         "c.execute('BEGIN'); c.execute('INSERT INTO t VALUES (2)')\n"
                                         "print('held', flush=True); time.sleep(300)"),
                          copy});
            QVERIFY(writer.waitForReadyRead(10000));
        } else {
            QFile journal(copy + QStringLiteral("-journal"));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray(512, 'j'));
        }
        QVERIFY(QFileInfo::exists(copy + QStringLiteral("-journal")));

        QString error;
        QVERIFY2(Connection::open(RegisterLocation::of(db.databasePath()), &error), qPrintable(error));
        QCOMPARE(QFileInfo::exists(copy), stillWritten);
        QCOMPARE(QFileInfo::exists(copy + QStringLiteral("-journal")), stillWritten);
        if (!stillWritten)
            QVERIFY2(Connection::leftoverReport().contains(copy), qPrintable(Connection::leftoverReport()));
        Connection::close();
        writer.kill();
        writer.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestRegisterLeftovers)
#include "tst_RegisterLeftovers.moc"
