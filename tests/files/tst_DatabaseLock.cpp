#include "data/Connection.h"
#include "files/DatabaseLock.h"
#include "support/ForeignLock.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <memory>

namespace {

// A file where a database would be: the lock asks only that it be there.
bool makeEmptyFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

using Use = DatabaseLock::Use;
using Outcome = DatabaseLock::Outcome;
Q_DECLARE_METATYPE(Use)
Q_DECLARE_METATYPE(Outcome)

class TestDatabaseLock : public QObject
{
    Q_OBJECT

private slots:
    // Harvelons work side by side; a compaction works alone and keeps every Harvelon away.
    void workingProgramsShareAndACompactionIsAlone_data()
    {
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
        DatabaseLock own;
        std::unique_ptr<ForeignLock> foreign;
        QString ignored;
        if (holder == QStringLiteral("this program")) {
            QCOMPARE(own.take(database, Use::Working, &ignored), Outcome::Taken);
        } else if (holder != QStringLiteral("none")) {
            foreign = std::make_unique<ForeignLock>(database, holder == QStringLiteral("working") ? Use::Working : Use::Compacting,
                                                    QStringLiteral("office-pc-2"));
            QVERIFY(foreign->isHeld());
            if (holder == QStringLiteral("ended"))
                foreign->ended();
        }

        DatabaseLock lock;
        QString found;
        QCOMPARE(lock.take(database, use, &found), outcome);
        QCOMPARE(lock.isHeld(), outcome == Outcome::Taken || outcome == Outcome::Shared);
        if (outcome != Outcome::Taken) {
            const QString expected = foreign ? QString::number(foreign->pid()) : QString::number(QCoreApplication::applicationPid());
            QVERIFY2(found.contains(expected), qPrintable(found));
        }
        // The last program to let go removes the file.
        own.release();
        lock.release();
        if (!foreign || holder == QStringLiteral("ended"))
            QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(database)));
    }

    void theLockFollowsLinksToTheFile()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        QVERIFY(makeEmptyFile(database));
        const QString link = dir.filePath(QStringLiteral("Link.mdb"));
        QVERIFY(QFile::link(database, link));
        DatabaseLock working;
        QString ignored;
        QCOMPARE(working.take(link, Use::Working, &ignored), Outcome::Taken);
        DatabaseLock compacting;
        QCOMPARE(compacting.take(database, Use::Compacting, &ignored), Outcome::InUse);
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
        // A database in use by another Harvelon is still connected; the window tells the user.
        QVERIFY2(Connection::open(RegisterLocation::of(db.databasePath()), &error), qPrintable(error));
        QVERIFY(Connection::otherHolder().contains(QStringLiteral("foreign-holder")));
        QVERIFY(Connection::otherHolder().contains(QString::number(foreign.pid())));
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
        Connection::close();
        ForeignLock compaction(db.databasePath(), Use::Compacting);
        QVERIFY(compaction.isHeld());
        QString error;
        QVERIFY(!Connection::open(RegisterLocation::of(db.databasePath()), &error));
        QVERIFY(Connection::refusedForCompaction());
        QVERIFY2(error.contains(QStringLiteral("最適化中です")) && error.contains(QString::number(compaction.pid())), qPrintable(error));
        compaction.ended();
        QVERIFY2(Connection::open(RegisterLocation::of(db.databasePath()), &error), qPrintable(error));
        QVERIFY(!Connection::refusedForCompaction());
    }

    // Programs taking and leaving the lock beside one another: only a compaction ever refuses a
    // working program, so a read beside others never fails for a moment of another's.
    void takingAndLeavingNeverRefusesAnother()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        std::atomic<bool> stop = false;
        std::atomic<int> cycles = 0;
        std::thread other([&] {
            DatabaseLock lock;
            QString ignored;
            while (!stop) {
                if (lock.take(database, Use::Working, &ignored) != Outcome::Unwritable)
                    ++cycles;
                lock.release();
            }
        });
        QMap<Outcome, int> outcomes;
        for (int attempt = 0; attempt < 3000 || cycles < 3000; ++attempt) {
            DatabaseLock lock;
            QString holder;
            ++outcomes[lock.take(database, Use::Working, &holder)];
        }
        stop = true;
        other.join();
        QCOMPARE(outcomes.value(Outcome::Compacting), 0);
        QCOMPARE(outcomes.value(Outcome::Unwritable), 0);
        QVERIFY(outcomes.value(Outcome::Shared) > 0);
    }

    // A desk whose user keeps new files to themselves (umask 077) in a group's folder makes
    // the lock file as the register is, so that the group's other desks can lock it too.
    void theLockFileTakesTheDatabasesModeAndGroup()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("MainDB.mdb"));
        QVERIFY(makeEmptyFile(database));
        const QByteArray name = QFile::encodeName(database);
        QVERIFY(::chmod(name.constData(), 0660) == 0);
        // A group of this user's other than the one new files get.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        gid_t group = ::getegid();
        for (int i = 0; i < count; ++i) {
            if (groups[i] != ::getegid())
                group = groups[i];
        }
        if (::geteuid() == 0)
            group = ::getegid() + 1;
        QVERIFY(::chown(name.constData(), uid_t(-1), group) == 0);

        const mode_t previous = ::umask(077);
        DatabaseLock lock;
        QString holder;
        const Outcome outcome = lock.take(database, Use::Working, &holder);
        ::umask(previous);
        QCOMPARE(outcome, Outcome::Taken);
        struct stat made {};
        QVERIFY(::stat(QFile::encodeName(DatabaseLock::fileOf(database)).constData(), &made) == 0);
        QCOMPARE(made.st_mode & 0777, mode_t(0660));
        QCOMPARE(made.st_gid, group);
    }

    // Two users of one group at one register in the group's folder, the first with umask 077:
    // the second user's compaction finds the first desk at work and says who it is, instead of
    // finding a lock file it may not open.
    void aSecondUserOfTheGroupSeesTheDeskOfTheFirst()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
            QSKIP("a second user is run by the superuser with runuser");
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString folder = dir.filePath(QStringLiteral("office"));
        QVERIFY(QDir().mkdir(folder));
        const gid_t group = 100; // Debian's "users"
        QVERIFY(::chown(QFile::encodeName(folder).constData(), 0, group) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 02770) == 0);
        const QString database = folder + QStringLiteral("/MainDB.mdb");
        QVERIFY(makeEmptyFile(database));
        QVERIFY(::chmod(QFile::encodeName(database).constData(), 0660) == 0);

        const mode_t previous = ::umask(077);
        DatabaseLock desk;
        QString holder;
        const Outcome outcome = desk.take(database, Use::Working, &holder);
        ::umask(previous);
        QCOMPARE(outcome, Outcome::Taken);

        QProcess other;
        other.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("-g"), QStringLiteral("users"),
                                                QStringLiteral("--"), QStringLiteral(HARVELON_CLI), QStringLiteral("compact"), database});
        QVERIFY(other.waitForFinished(60000));
        const QString said = QString::fromUtf8(other.readAllStandardError());
        QCOMPARE(other.exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("使用中")) && said.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(said));
    }

    // A lock file that this desk cannot open, in a folder where a compaction could replace the
    // database: the desk says so instead of working without the lock.
    void aLockThatCannotBeTakenIsTold()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        Connection::close();
        // A folder of that name cannot be opened as the lock file by anyone, the superuser too.
        QVERIFY(QDir().mkdir(DatabaseLock::fileOf(db.databasePath())));
        QString error;
        QVERIFY(!Connection::open(RegisterLocation::of(db.databasePath()), &error));
        QVERIFY2(error.contains(DatabaseLock::fileOf(db.databasePath())) && error.contains(QStringLiteral("最適化から守られません")),
                 qPrintable(error));
        // The reason is a sentence of its own before what follows from it.
        QVERIFY2(error.contains(QStringLiteral("）。このため、")), qPrintable(error));
        QVERIFY(!Connection::isOpen());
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
        QVERIFY(!Connection::open(RegisterLocation::of(path), &error));
        QVERIFY(!QFileInfo::exists(DatabaseLock::fileOf(path)));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseLock)
#include "tst_DatabaseLock.moc"
