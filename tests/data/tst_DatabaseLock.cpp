/*
 * Checks who may use a database file at the same time, first on the lock itself and then through
 * the program's connection. Other holders are played by a second lock object in this process or by
 * a ForeignLock with its own process id. A refused or shared request must name the holder by that
 * id, and the lock file must go once nobody holds it.
 */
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

using Use = DatabaseLock::Use;
using Outcome = DatabaseLock::Outcome;
// Lets the two enums be stored in QVariant, as the columns of the test data require. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(Use)
Q_DECLARE_METATYPE(Outcome)

class TestDatabaseLock : public QObject
{
    Q_OBJECT

private slots:
    // Harvelons work side by side; a compaction works alone and keeps every Harvelon away.
    void workingProgramsShareAndACompactionIsAlone_data()
    {
        // The holder column says who has the lock beforehand: nobody, another lock object in this
        // process, or a foreign holder that is working, compacting or has ended its compaction.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<Use>("use");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("free, working") << "none" << Use::Working << Outcome::Taken;
        QTest::newRow("free, compacting") << "none" << Use::Compacting << Outcome::Taken;
        QTest::newRow("a Harvelon here, working") << "this program" << Use::Working << Outcome::Shared;
        QTest::newRow("a Harvelon elsewhere, working") << "working" << Use::Working << Outcome::Shared;
        QTest::newRow("a Harvelon elsewhere, compacting") << "working" << Use::Compacting << Outcome::InUse;
        QTest::newRow("a Harvelon here, compacting") << "this program" << Use::Compacting << Outcome::InUse;
        QTest::newRow("a compaction, working") << "compacting" << Use::Working << Outcome::Compacting;
        QTest::newRow("a compaction, compacting") << "compacting" << Use::Compacting << Outcome::Compacting;
        QTest::newRow("a compaction that ended") << "ended" << Use::Working << Outcome::Taken;
    }
    void workingProgramsShareAndACompactionIsAlone()
    {
        QFETCH(QString, holder);
        QFETCH(Use, use);
        QFETCH(Outcome, outcome);
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        // Two lock objects in one process count as two holders, so "this program" gives Shared or
        // InUse just as a foreign one does.
        DatabaseLock own;
        std::unique_ptr<ForeignLock> foreign;
        QString ignored;
        if (holder == QStringLiteral("this program")) {
            QCOMPARE(own.take(database, Use::Working, &ignored), Outcome::Taken);
        } else if (holder != QStringLiteral("none")) {
            // "compacting" and "ended" both start as a compaction. The latter is then ended before
            // the lock is requested, so what it leaves must not stand in the way.
            foreign = std::make_unique<ForeignLock>(database, holder == QStringLiteral("working") ? Use::Working : Use::Compacting,
                                                    QStringLiteral("office-pc-2"));
            QVERIFY(foreign->isHeld());
            if (holder == QStringLiteral("ended"))
                foreign->ended();
        }

        DatabaseLock lock;
        QString found;
        QCOMPARE(lock.take(database, use, &found), outcome);
        // Held after Taken and Shared only; InUse and Compacting leave the object without the
        // lock.
        QCOMPARE(lock.isHeld(), outcome == Outcome::Taken || outcome == Outcome::Shared);
        if (outcome != Outcome::Taken) {
            // Whoever was there first must be named: the foreign process if there is one,
            // otherwise this one.
            const QString expected = foreign ? QString::number(foreign->pid()) : QString::number(QCoreApplication::applicationPid());
            QVERIFY2(found.contains(expected), qPrintable(found));
        }
        // The last program to let go removes the file.
        own.release();
        // Both objects let go, whether or not they got the lock. The file is looked for only when
        // no foreign holder is left, since a living one keeps it in place.
        lock.release();
        if (!foreign || holder == QStringLiteral("ended"))
            QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database)));
    }

    void theLockFollowsLinksToTheFile()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has to exist for the link to lead somewhere.
        file.close();
        const QString link = dir.filePath(QStringLiteral("Link.mdb"));
        QVERIFY(QFile::link(database, link));
        DatabaseLock working;
        QString ignored;
        QCOMPARE(working.take(link, Use::Working, &ignored), Outcome::Taken);
        DatabaseLock compacting;
        // The first lock was taken through Link.mdb and this one asks by the real name. If the
        // lock went by the name given, the compaction would get Taken and run beside a working
        // program.
        QCOMPARE(compacting.take(database, Use::Compacting, &ignored), Outcome::InUse);
    }

    void theConnectionHoldsTheLockAndNamesAnotherHolder()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        const QString lockFile = DatabaseLock::fileOf(db.databasePath());
        QVERIFY(QFileInfo::exists(lockFile));
        // The connection's own lock does not count as another holder.
        QCOMPARE(Connection::otherHolder(), QString());
        Connection::close();
        QVERIFY(!QFileInfo::exists(lockFile));

        ForeignLock foreign(db.databasePath());
        QVERIFY(foreign.isHeld());
        QString error;
        // A database in use by another Harvelon is still connected; the window tells the user.
        QVERIFY2(Connection::open(db.databasePath(), &error), qPrintable(error));
        QVERIFY(Connection::otherHolder().contains(QStringLiteral("flock")));
        QVERIFY(Connection::otherHolder().contains(QString::number(foreign.pid())));
        // Closing forgets the other holder's name but must not remove the lock file, which is
        // still the foreign holder's.
        Connection::close();
        QCOMPARE(Connection::otherHolder(), QString());
        // The other program still holds it.
        QVERIFY(QFileInfo::exists(lockFile));
    }

    // A Harvelon started while a compaction runs would write into the file that is about to be
    // replaced: it is refused, and may try again.
    void theConnectionIsRefusedWhileACompactionRuns()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        // TestDatabase has opened the connection, which holds a working lock; a compaction would
        // be refused until that is released.
        Connection::close();
        ForeignLock compaction(db.databasePath(), Use::Compacting);
        QVERIFY(compaction.isHeld());
        QString error;
        QVERIFY(!Connection::open(db.databasePath(), &error));
        // Tells this refusal apart from other failures to open, so that a caller can know it is
        // worth trying again. The successful open below clears it.
        QVERIFY(Connection::refusedForCompaction());
        QVERIFY2(error.contains(QStringLiteral("最適化中です")) && error.contains(QString::number(compaction.pid())), qPrintable(error));
        compaction.ended();
        QVERIFY2(Connection::open(db.databasePath(), &error), qPrintable(error));
        QVERIFY(!Connection::refusedForCompaction());
    }

    void aRefusedFileLeavesNoLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These 14 bytes are no SQLite header, so opening fails for a reason that has nothing to
        // do with locks. The lock file must be gone again afterwards, or it would suggest a holder
        // that does not exist.
        file.write("not a database");
        file.close();
        QString error;
        QVERIFY(!Connection::open(path, &error));
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(path)));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLock)
#include "tst_DatabaseLock.moc"
