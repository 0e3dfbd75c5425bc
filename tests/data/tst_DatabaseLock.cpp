#include "data/Connection.h"
#include "data/DatabaseLock.h"
#include "support/ForeignLock.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDatabaseLock : public QObject
{
    Q_OBJECT

private slots:
    void heldWhileItsProgramRuns_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("held");
        QTest::newRow("another lock of this program") << "this program" << true;
        QTest::newRow("a program that runs") << "running" << true;
        QTest::newRow("a program that runs, lock an hour old") << "running, old" << true;
        QTest::newRow("a program that ended") << "ended" << false;
        QTest::newRow("a program on another computer") << "other computer" << true;
    }
    void heldWhileItsProgramRuns()
    {
        QFETCH(QString, holder);
        QFETCH(bool, held);
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        DatabaseLock own;
        std::unique_ptr<ForeignLock> foreign;
        QString ignored;
        if (holder == QStringLiteral("this program")) {
            QCOMPARE(own.take(database, &ignored), DatabaseLock::Outcome::Taken);
        } else {
            foreign = std::make_unique<ForeignLock>(database, holder == QStringLiteral("other computer") ? QStringLiteral("office-pc-2")
                                                                                                        : QString());
            QVERIFY(foreign->isHeld());
            if (holder == QStringLiteral("running, old")) {
                QFile file(DatabaseLock::fileOf(database));
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            }
            if (holder == QStringLiteral("ended") || holder == QStringLiteral("other computer"))
                foreign->ended();
        }

        DatabaseLock lock;
        QString found;
        const DatabaseLock::Outcome outcome = lock.take(database, &found);
        QCOMPARE(outcome, held ? DatabaseLock::Outcome::HeldElsewhere : DatabaseLock::Outcome::Taken);
        QCOMPARE(lock.isHeld(), !held);
        if (held) {
            const qint64 pid = foreign ? foreign->pid() : QCoreApplication::applicationPid();
            QVERIFY2(found.contains(QString::number(pid)), qPrintable(found));
        }
        // Letting go removes the file, so that the next program finds the database free.
        own.release();
        lock.release();
        if (!foreign)
            QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database)));
    }

    void theConnectionHoldsTheLockAndNamesAnotherHolder()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        const QString lockFile = DatabaseLock::fileOf(db.databasePath());
        QVERIFY(QFileInfo::exists(lockFile));
        QCOMPARE(Connection::otherHolder(), QString());
        Connection::close();
        QVERIFY(!QFileInfo::exists(lockFile));

        ForeignLock foreign(db.databasePath());
        QVERIFY(foreign.isHeld());
        QString error;
        // A database in use elsewhere is still connected; the window tells the user.
        QVERIFY2(Connection::open(db.databasePath(), &error), qPrintable(error));
        QVERIFY(Connection::otherHolder().contains(QStringLiteral("sleep")));
        QVERIFY(Connection::otherHolder().contains(QString::number(foreign.pid())));
        Connection::close();
        QCOMPARE(Connection::otherHolder(), QString());
        // The other program's lock is its own.
        QVERIFY(QFileInfo::exists(lockFile));
    }

    void aRefusedFileLeavesNoLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        QString error;
        QVERIFY(!Connection::open(path, &error));
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(path)));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLock)
#include "tst_DatabaseLock.moc"
